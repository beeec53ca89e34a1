// The armed NPCs as the bot meets them: which are allies and which are foes, the ally it uses
// once a fight, the Outpost's order to the gate and the end of its waves; and the watcher that
// tells the NPCs' story as event lines and counts the run's NPC figures.
#include <cstdio>

#include "autoplay/bot.hpp"
#include "level/level_manager.hpp"
#include "level/trriger_events.hpp"
#include "npc/ai.hpp"
#include "platform/device/input_state.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/fps/npc_attack.hpp"
#include "platform/fps/npc_damage.hpp"
#include "platform/fps/npc_registry.hpp"
#include "platform/fps/npc_spawner.hpp"
#include "platform/nav/nav_mesh_service.hpp"
#include "platform/ui/button.hpp"

namespace gw::autoplay {

namespace {

// An ally farther than this at the fight's start is not walked to.
constexpr float kAllyReach = 10.f;
// The use key reaches 2.5 from the eyes; from the feet a little less is sure.
constexpr float kUseDistance = 2.f;
constexpr double kUseRepeat = 0.6;    // a missed press is tried again after this
constexpr double kUsePatience = 8.0;  // then the bot goes on without the ally
// The leader follows for this long before the followers are sent to the gate.
constexpr double kFollowBeforeOrder = 3.0;
// An ally's body, and how far off the line of fire it may be and still be hit.
constexpr float kAllyRadius = 0.4f, kAllyHeight = 1.8f;
constexpr float kLineMargin = 0.5f;

bool standing(const AI& npc) {
    if (!npc.is_active_and_enabled()) return false;
    const CharacterDamage* d = npc.CharacterDamageComponent.get();
    return !d || !d->dead;
}

std::string place_text(const Vec3& p) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", p.x, p.z);
    return buf;
}

}  // namespace

bool is_ally(const AI& npc) {
    return npc.factionNum == 1 && standing(npc);
}

bool is_hostile_npc(const AI& npc) {
    return npc.factionNum != 1 && standing(npc);
}

bool within_ally(const Object& o) {
    for (const Object* p = &o; p; p = p->parent())
        if (const AI* n = p->get_component<AI>()) return n->factionNum == 1;
    return false;
}

// ---------------------------------------------------------------------------------------------
// The ally, the gate, the waves

const AI* Bot::ally_in_line(const Vec3& origin, const Vec3& direction, float reach) const {
    const Vec3 flat_dir = flat(direction);
    const float flat_len = length(flat_dir);
    const float len = length(direction);
    if (flat_len < 1e-4f || len < 1e-4f) return nullptr;
    const Vec3 d = flat_dir * (1.f / flat_len);
    // Metres of flat travel per metre along the ray, and height gained per flat metre.
    const float flat_reach = reach * flat_len / len;
    const float rise = direction.y / flat_len;
    for (const Ref<AI>& r : npcs_) {
        const AI* n = r.get();
        if (!n || !is_ally(*n)) continue;
        const Vec3 feet = n->object().position();
        const Vec3 v = flat(feet - origin);
        const float along = dot(v, d);
        if (along < 0 || along > flat_reach + kLineMargin) continue;
        if (length(v - d * along) > kAllyRadius + kLineMargin) continue;
        const float y = origin.y + rise * along;
        if (y >= feet.y - kLineMargin && y <= feet.y + kAllyHeight + kLineMargin) return n;
    }
    return nullptr;
}

AI* Bot::ally_to_use(const Vec3& feet) {
    // In third person the camera orbits and the view object the use ray starts from keeps the
    // pitch it had at the switch (level, at a level's start): the ray passes over an NPC's head.
    if (o_.third_person) f_.ally_done = true;
    if (f_.ally_done) return nullptr;
    AI* best = nullptr;
    float best_distance = kAllyReach;
    for (const Ref<AI>& r : npcs_) {
        AI* n = r.get();
        if (!n || !is_ally(*n) || !n->followOnUse) continue;
        const float d = flat_distance(feet, n->object().position());
        if (d < best_distance) {
            best = n;
            best_distance = d;
        }
    }
    if (!best) {
        f_.ally_done = true;
        return nullptr;
    }
    if (best->followPlayer) {
        // It took the use (or followed already): done for this fight.
        f_.ally_done = true;
        f_.followed_at = now();
        return nullptr;
    }
    if (f_.use_since < 0) f_.use_since = now();
    if (now() - f_.use_since > kUsePatience) {
        event("could not use " + best->object().name() + " in " + seconds_text(kUsePatience) +
              ": going on without it");
        f_.ally_done = true;
        return nullptr;
    }
    return best;
}

bool Bot::press_use(AI& ally, bool on_it, float distance) {
    // A press, then let go: the key is down for one frame only.
    if (f_.use_down) {
        f_.use_down = false;
        return false;
    }
    if (!on_it || distance > kUseDistance || now() - f_.used_at < kUseRepeat) return false;
    f_.use_down = true;
    f_.used_at = now();
    event("pressed use on " + ally.object().name());
    progress();
    return true;
}

void Bot::order_followers() {
    if (f_.sent_to_gate || f_.followed_at < 0 || now() - f_.followed_at < kFollowBeforeOrder)
        return;
    f_.sent_to_gate = true;
    // The gate: the trigger volume whose entry sends an NPC somewhere.
    const Object* gate = nullptr;
    for (Component* c : host_.components()) {
        auto* t = dynamic_cast<TrrigerEvents*>(c);
        if (!t || t->destroyed() || !t->object().active_in_hierarchy()) continue;
        for (const Binding& b : t->TriggerEnterEvent)
            if (b.op == "GoToPosition") gate = &t->object();
        if (gate) break;
    }
    NPCRegistry* registry = find_npc_registry(host_);
    if (!gate || !registry) {
        event(!gate ? "no gate to send the followers to" : "no NPC registry to send them with");
        return;
    }
    event("sending the followers to the gate " + place_text(gate->position()));
    registry->MoveFollowers(gate->position());
    progress();
}

bool Bot::waves_down() {
    if (now() - f_.waves_checked_at < 0.5) return false;
    f_.waves_checked_at = now();
    bool any = false;
    for (Component* c : host_.components())
        if (auto* s = dynamic_cast<NPCSpawner*>(c); s && !s->destroyed()) {
            if (!s->wavesDone) return false;
            any = true;
        }
    return any;
}

void Bot::pause_and_go_home(LevelManager& lm, const std::string& what) {
    input().release_all();
    if (now() < next_action_) return;
    if (lm.GamePausePanel && lm.GamePausePanel->active_in_hierarchy()) {
        if (tap(button_for("Home_btn_click", lm.GamePausePanel.get()), what)) left_ = true;
    } else {
        tap(button_for("Pause_btn_click"), "Pause");
        next_action_ = now() + 0.3;
    }
}

// ---------------------------------------------------------------------------------------------
// The watcher

namespace {

class NpcWatcher : public Watcher {
  public:
    void watch(Host& host, EventLine& event, Totals& totals) override {
        Totals::Npcs& t = totals.npcs;
        // The log: the mesh message (one per NPC that finds none) and the watchdog's steps.
        int no_mesh = 0;
        const Log& log = host.log();
        const auto& lines = log.lines();
        for (std::size_t i = log.new_since(log_seen_); i < lines.size(); ++i) {
            const std::string& text = lines[i].text;
            if (text.find("NPC can't find Navmesh") != std::string::npos) ++no_mesh;
            if (lines[i].level == LogLevel::Warning && text.starts_with(kWatchdog))
                event("watchdog: " + text.substr(kWatchdog.size()));
        }
        log_seen_ = log.total();
        if (NavMeshService* nav = host.find_service<NavMeshService>()) {
            const int steps = nav->watchdog().replans() + nav->watchdog().warps();
            if (steps > steps_seen_) t.watchdog_steps += steps - steps_seen_;
            steps_seen_ = steps;
        }

        // Gone brains first: once none is left (another scene), the numbering starts over.
        std::erase_if(seen_, [](const Seen& s) { return !s.ai; });
        if (seen_.empty()) names_.clear();
        // New brains, looked up when components came or went (and once a second).
        if (host.components().size() != components_seen_ || event.now() - looked_at_ >= 1.0) {
            components_seen_ = host.components().size();
            looked_at_ = event.now();
            for (Component* c : host.components()) {
                auto* n = dynamic_cast<AI*>(c);
                if (!n || n->destroyed()) continue;
                bool known = false;
                for (const Seen& s : seen_)
                    known = known || s.ai.get() == n;
                if (!known) seen_.push_back(first_look(*n, label_for(n->object().name())));
            }
        }

        for (Seen& s : seen_)
            look(host, *s.ai.get(), s, no_mesh, event, t);
    }

  private:
    static constexpr std::string_view kWatchdog = "nav watchdog: ";

    struct Seen {
        Ref<AI> ai;
        std::string label;  // its name in the lines
        NPCState state = NPCState::Inert;
        bool spawning = false;  // was seen putting itself on the mesh
        bool told = false;      // its appearance (or its missing mesh) was told
        bool following = false, ordered = false;
        Vec3 order;
        Ref<Object> attacking;  // whom the attack last told is on
        bool dead = false;
        int shots = 0, hits = 0;
        float damage = 0;
    };

    // Copies of one template share a name: the second and later are told apart by a number.
    std::string label_for(const std::string& name) {
        for (auto& [known, count] : names_)
            if (known == name) return name + " #" + std::to_string(++count);
        names_.emplace_back(name, 1);
        return name;
    }

    static Seen first_look(AI& n, std::string label) {
        Seen s;
        s.ai = Ref<AI>(&n);
        s.label = std::move(label);
        s.following = n.followPlayer;
        if (const NPCAttack* a = n.NPCAttackComponent.get()) {
            s.shots = a->shotsFired;
            s.hits = a->hitsOnPlayer;
            s.damage = a->damageToPlayer;
        }
        return s;
    }

    // The player's object for its body and lean point; else the node itself.
    static Object* who(const AI& n, Object* o) {
        Object* player = n.playerObj.get();
        for (Object* p = o; p && player; p = p->parent())
            if (p == player) return player;
        return o;
    }
    std::string name_of(const AI& n, Object* o) const {
        if (!o) return "nobody";
        if (o == n.playerObj.get()) return "the player";
        for (const Seen& s : seen_)
            if (const AI* other = s.ai.get(); other && &other->object() == o) return s.label;
        return o->name();
    }

    void look(Host& host, AI& n, Seen& s, int& no_mesh, EventLine& event, Totals::Npcs& t) {
        const std::string& name = s.label;
        const NPCState st = n.state();
        if (st == NPCState::Spawning) s.spawning = true;
        if (!s.told && st != NPCState::Spawning && (st != NPCState::Inert || s.spawning)) {
            s.told = true;
            if (st == NPCState::Inert) {
                ++t.inert;
                if (no_mesh > 0) {
                    --no_mesh;
                    event("NPC " + name + " can't find the navmesh at " +
                          place_text(n.object().position()) + ": it stays where it is");
                } else {
                    event("NPC " + name + " stays inert: a part is missing");
                }
            } else {
                ++t.appeared;
                event("NPC " + name + " appears at " + place_text(n.object().position()) +
                      ": faction " + std::to_string(n.factionNum) + ", " +
                      (n.huntPlayer ? std::string("hunting the player") : n.state_word()) +
                      (n.spawned ? " (spawned)" : ""));
            }
        }
        if (n.followPlayer != s.following) {
            s.following = n.followPlayer;
            event(name + (s.following ? " follows the player" : " stays"));
        }
        if (n.orderedMove && (!s.ordered || distance(n.startPosition, s.order) > 1e-3f))
            event(name + " is ordered to " + place_text(n.startPosition));
        s.ordered = n.orderedMove;
        s.order = n.startPosition;

        Object* target = who(n, n.target.get());
        const bool attacking = st == NPCState::Attack || st == NPCState::Search;
        if (st == NPCState::Attack && target &&
            (!(s.state == NPCState::Attack || s.state == NPCState::Search) ||
             target != s.attacking.get())) {
            event(name + " attacks " + name_of(n, target));
            s.attacking = Ref<Object>(target);
        }
        if (!attacking) s.attacking = {};
        s.state = st;

        if (const NPCAttack* a = n.NPCAttackComponent.get()) {
            if (a->shotsFired > s.shots) t.shots += a->shotsFired - s.shots;
            s.shots = a->shotsFired;
            if (a->hitsOnPlayer > s.hits) {
                const float dealt = a->damageToPlayer - s.damage;
                t.hits_on_player += a->hitsOnPlayer - s.hits;
                t.damage_to_player += dealt;
                const FPSPlayer* p = host.find_first<FPSPlayer>();
                char buf[96];
                std::snprintf(buf, sizeof buf, ": -%.0f hit points (%.0f left)", dealt,
                              p ? p->hitPoints : 0.f);
                event("hurt by " + name + buf);
            }
            s.hits = a->hitsOnPlayer;
            s.damage = a->damageToPlayer;
        }

        const CharacterDamage* d = n.CharacterDamageComponent.get();
        if (d && d->dead && !s.dead) {
            s.dead = true;
            Object* killer = who(n, d->killedBy.get());
            const int f = n.factionNum;
            ++t.killed[f >= 1 && f <= 3 ? static_cast<std::size_t>(f) : 0];
            if (killer && killer == n.playerObj.get()) ++t.killed_by_player;
            event(name + " (faction " + std::to_string(f) + ") killed by " + name_of(n, killer));
        }
    }

    std::vector<Seen> seen_;
    std::vector<std::pair<std::string, int>> names_;  // NPC names met this run, and how often
    std::size_t components_seen_ = static_cast<std::size_t>(-1);
    double looked_at_ = -100;
    std::size_t log_seen_ = 0;
    int steps_seen_ = 0;
};

}  // namespace

std::unique_ptr<Watcher> make_npc_watcher() {
    return std::make_unique<NpcWatcher>();
}

}  // namespace gw::autoplay
