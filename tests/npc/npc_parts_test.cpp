// The framework's NPC parts: registry search by faction, damage and retargeting, the player's
// shots and use command on NPCs, the spawner's waves.
#include "npc_world.hpp"
#include "platform/fps/npc_spawner.hpp"
#include "platform/fps/npc_use.hpp"

namespace gw::test {
namespace {

TEST(NpcRegistry, ClosestTargetByFaction) {
    // Caller at the origin; the player 8 m away; one other NPC 5 m away of the given faction.
    struct Case {
        // The other NPC is nearer than the player, so "player" as a result means that NPC was
        // ruled out by its faction, not by its distance.
        int caller, other;
        const char* target;  // "player", "npc" or "none"
    } cases[] = {{1, 2, "npc"},    {1, 3, "npc"},    {1, 1, "none"}, {2, 1, "npc"},   {2, 3, "npc"},
                 {2, 2, "player"}, {3, 3, "player"}, {3, 1, "npc"},  {4, 2, "player"}};
    for (const Case& c : cases) {
        NpcWorld n;
        n.put_player({0, 0, -8});
        n.load(Json::array({npc_json("C", 0, 0, {{"factionNum", c.caller}}),
                            npc_json("O", 5, 0, {{"factionNum", c.other}})}));
        AI& caller = n.ai("C");
        NPCRegistry& reg = *n.at("/NPC Manager").get_component<NPCRegistry>();
        ASSERT_EQ(reg.live_count(), 2u);
        // Loading may already have given the caller a target, so it is cleared to leave only what
        // the search finds.
        caller.target.reset();
        reg.FindClosestTarget(n.at("/C"), caller, {0, 0, 0}, 30, c.caller);
        // With "none" the expected pointer is null, so the comparison also proves that the target
        // was left unset.
        const Object* want = std::string_view(c.target) == "player" ? &n.player()
                             : std::string_view(c.target) == "npc"  ? &n.at("/O")
                                                                    : nullptr;
        EXPECT_EQ(caller.target.get(), want) << c.caller << " vs " << c.other;
    }
}

TEST(NpcRegistry, SneakingAndDeadBrains) {
    NpcWorld n;
    n.put_player({0, 0, -8});
    n.load(Json::array(
        {npc_json("C", 0, 0, {{"factionNum", 2}}), npc_json("O", 0, 20, {{"factionNum", 1}})}));
    AI& caller = n.ai("C");
    NPCRegistry& reg = *n.at("/NPC Manager").get_component<NPCRegistry>();
    n.walker().crouched = true;  // 30 x 0.4 = 12 m: still in range
    reg.FindClosestTarget(n.at("/C"), caller, {0, 0, 0}, 30, 2);
    EXPECT_EQ(caller.target.get(), &n.player());
    n.walker().crouched = false;
    n.walker().prone = true;  // 30 x 0.4 x 0.75 = 9 m, ... and 8 m away
    caller.target.reset();
    reg.FindClosestTarget(n.at("/C"), caller, {0, 0, 0}, 25, 2);  // 7.5 m
    // The NPC 20 m away lies within the full 25 m. The shortened range applies only to the player,
    // who is out of it at 8 m although much nearer.
    EXPECT_EQ(caller.target.get(), &n.at("/O")) << "the prone player is not noticed";
    n.at("/O").get_component<CharacterDamage>()->Kill();
    caller.target.reset();
    // The same search as before with the player still prone, so the kill is the only change and
    // nobody is left to find.
    reg.FindClosestTarget(n.at("/C"), caller, {0, 0, 0}, 25, 2);
    EXPECT_FALSE(caller.target.valid()) << "a dead brain is never picked";
    EXPECT_EQ(reg.live_count(), 1u);
}

TEST(NpcDamage, TheFirstHitByAnotherAttackerTurnsTheNpc) {
    struct Case {
        const char* attacker;
        // The attacker becomes the target only if none of these three is set, and damaged stands
        // for an earlier hit. The last column is the expected result.
        bool ignoreFriendlyFire, hunter, damaged;
        bool turns;
    } cases[] = {{"player", false, false, false, true},
                 {"player", true, false, false, false},
                 {"player", false, true, false, false},
                 {"player", false, false, true, false},
                 {"npc", false, false, false, true}};
    for (const Case& c : cases) {
        NpcWorld n;
        n.put_player({0, 0, -8});
        n.load(Json::array({npc_json("A", 0, 0, {{"ignoreFriendlyFire", c.ignoreFriendlyFire}}),
                            npc_json("E", 5, 0, {{"factionNum", 2}})}));
        AI& ai = n.ai("A");
        ai.huntPlayer = c.hunter;
        ai.damaged = c.damaged;
        // Cleared so that the attacker can become the target only through the hit below.
        ai.target.reset();
        Object& who = std::string_view(c.attacker) == "player" ? n.player() : n.at("/E");
        n.at("/A").get_component<CharacterDamage>()->ApplyDamage(5, &who);
        // Checks both outcomes: in the cases that do not turn, the target must not be the
        // attacker.
        EXPECT_EQ(ai.target.get() == &who, c.turns) << c.attacker << c.ignoreFriendlyFire;
        EXPECT_NEAR(ai.attackedTime, n.host().time(), 1e-3) << "every hit notes the time";
        // This flag is checked only for hits by the player that turned the NPC; the case with the
        // other NPC makes no claim about it.
        if (c.turns && &who == &n.player()) {
            EXPECT_TRUE(ai.playerAttacked);
        }
    }
}

TEST(NpcDamage, ThePlayersShotsHurtAndKillAnNpc) {
    NpcWorld n;
    n.put_player({0, 0, -5});
    n.load(Json::array({npc_json("N", 0, 0, {{"factionNum", 2}})}));
    n.run(0.5);
    auto& damage = *n.at("/N").get_component<CharacterDamage>();
    Weapon& gun = n.gun();
    // Three shots must be enough. The loop stops at the death, so no shot is fired at a body.
    for (int i = 0; i < 3 && !damage.dead; ++i) {
        // Look at the NPC's chest and pull the trigger.
        n.at("/Player/PlayerCamera").look_at({0, 1, 0});
        // Puts the last shot far into the past, so the time needed between shots never holds back
        // the trigger.
        gun.shootStartTime = -100;
        ASSERT_EQ(gun.try_fire(), ShotStatus::Fired);
        n.run(0.2);
    }
    EXPECT_TRUE(damage.dead);
    EXPECT_EQ(damage.killedBy.get(), &n.player());
    // Both the brain and the agent are off after the death, so the body neither thinks nor travels
    // on.
    EXPECT_FALSE(n.ai("N").enabled());
    EXPECT_FALSE(n.at("/N").get_component<NavMeshAgent>()->enabled());
    EXPECT_EQ(n.log_count("NPC '/N' killed by '/Player'"), 1);
}

TEST(NpcAttackPart, ShotsStopAtWallsAndHitNpcsAndThePlayer) {
    NpcWorld n;
    n.put_player({0, 0, 10});
    n.load(Json::array(
        {npc_json("S", 0, 0, {{"factionNum", 2}}), npc_json("T", 0, 5, {{"factionNum", 1}})}));
    n.run(0.5);
    AI& s = n.ai("S");
    // Stops the NPC's own attack loop, so the only shots from here on are the two fired by hand.
    s.stop_all_routines();
    NPCAttack& a = *n.at("/S").get_component<NPCAttack>();
    // Gives the shot its aim, the player at 10 m. The other NPC stands at 5 m on the same line.
    s.lastVisibleTargetPosition = {0, 1.5f, 10};
    a.Fire();
    EXPECT_EQ(a.lastShot, NPCShot::HitNPC) << "the ally stands in the line of fire";
    // Taking that NPC out of the scene clears the line, so the same aim now reaches the player.
    n.at("/T").set_active(false);
    a.Fire();
    EXPECT_EQ(a.lastShot, NPCShot::HitPlayer);
    // Exactly one hit of 5 from 100: the shot stopped by the other NPC did not go through to the
    // player.
    EXPECT_EQ(n.fps().hitPoints, 95.f);
    EXPECT_EQ(n.fps().lastAttacker.get(), &n.at("/S"));
}

TEST(NpcUse, TheViewFindsTheNpcAheadOrTheOneOnItsSpot) {
    NpcWorld n;
    n.put_player({0, 0, -2});
    n.load(Json::array({npc_json("A", 0, 0, {{"followOnUse", true}})}));
    n.run(1);
    n.at("/Player/PlayerCamera").look_at({0, 1.5f, 0});
    EXPECT_EQ(npc_in_use_reach(n.fps()), &n.ai("A"));
    // The player stays 2 m away and only the view turns round, so it is the direction that rules
    // the NPC out.
    n.at("/Player/PlayerCamera").look_at({0, 1.5f, -10});
    EXPECT_EQ(npc_in_use_reach(n.fps()), nullptr) << "looking away";
    n.put_player({0, 0, 0});  // the ally stands where the player stands
    EXPECT_EQ(npc_in_use_reach(n.fps()), &n.ai("A"));
    // The use input.
    n.put_player({0, 0, -2});
    n.at("/Player/PlayerCamera").look_at({0, 1.5f, 0});
    InputState& in = n.host().service<InputState>();
    in.hold(InputButton::Use, true);
    in.begin_frame();
    n.host().frame();
    // Released after one frame, so this is a single press. A use switches following on or off, and
    // it must end up on.
    n.host().service<InputState>().hold(InputButton::Use, false);
    n.host().frame();
    EXPECT_TRUE(n.ai("A").followPlayer);
}

TEST(NpcSpawner, WavesUnderACap) {
    NpcWorld n;
    n.put_player({0, 0, -15});
    // Two waves of three make six in all, but at most two may live at once, so the third of each
    // wave has to wait for a death.
    Json spawner = Json::parse(R"({"name": "Road", "position": [10, 0, 10], "components": [
        {"type": "NPCSpawner", "NPCPrefab": "templates/NPC_Raider.json", "waves": 2,
         "npcsPerWave": 3, "maxAlive": 2, "startDelay": 0.5, "spawnDelay": 0.2,
         "waveDelay": 1}]})");
    n.load(Json::array({spawner}));
    NPCSpawner& s = *n.at("/Road").get_component<NPCSpawner>();
    NPCRegistry& reg = *n.at("/NPC Manager").get_component<NPCRegistry>();
    n.run(2);
    EXPECT_EQ(s.spawnedCount, 2) << "the cap holds the third back";
    EXPECT_EQ(reg.live_count(), 2u);
    auto kill_all = [&] {
        // Goes through a copy of the list, so the loop stays valid even if a kill adds or removes
        // components.
        for (Component* c : std::vector<Component*>(n.host().components()))
            if (auto* d = dynamic_cast<CharacterDamage*>(c); d && !d->dead) d->Kill();
    };
    // The number of rounds is limited, so a spawner that gets stuck fails the check below instead
    // of looping forever.
    for (int round = 0; round < 6 && !s.wavesDone; ++round) {
        kill_all();
        n.run(2);
    }
    EXPECT_TRUE(s.wavesDone);
    EXPECT_EQ(s.spawnedCount, 6);
    // Every NPC it made ran exactly one spawn and hunted the player.
    int hunters = 0;
    for (Component* c : n.host().components())
        if (auto* ai = dynamic_cast<AI*>(c); ai && ai->spawned) {
            ++hunters;
            EXPECT_EQ(ai->factionNum, 2);
        }
    // The killed ones are still among the components, so the count covers both waves and not just
    // the survivors.
    EXPECT_EQ(hunters, 6);
    EXPECT_EQ(n.log_count("can't find Navmesh"), 0);
}

}  // namespace
}  // namespace gw::test
