/*
 * Keeps the list of NPC brains and chooses targets for them. A search measures the player and the
 * hostile brains from a given position, then hands the choice to the searching brain through its
 * aim operations. The list holds references that can go stale when a brain is destroyed, so each
 * loop checks them, and add() and remove() reuse or drop such slots. Disabled brains may stay
 * listed but are neither counted nor targeted.
 */
#include "platform/fps/npc_registry.hpp"

#include <algorithm>
#include <limits>

#include "platform/fps/fps_walker.hpp"
#include "platform/host/host.hpp"
#include "platform/host/object.hpp"

namespace gw {

// Not symmetric: faction 3 is hostile to 0, but 0 is hostile to nobody. Among 1, 2 and 3 the
// hostility is mutual.
bool npc_factions_hostile(int self, int other) {
    switch (self) {
        case 1:
            return other == 2 || other == 3;
        case 2:
            return other == 1 || other == 3;
        case 3:
            return other != 3;
        default:
            return false;
    }
}

namespace {

bool usable(const NPCBrain* b) {
    return b && !b->destroyed() && b->is_active_and_enabled();
}

}  // namespace

// Adding a brain twice has no effect; the whole list is checked for it before a free slot is used.
void NPCRegistry::add(NPCBrain& brain) {
    for (const Ref<NPCBrain>& r : Npcs)
        if (r.get() == &brain) return;
    // Reuse a slot of a destroyed brain before growing the list.
    for (Ref<NPCBrain>& r : Npcs)
        if (!r.valid()) {
            r = Ref<NPCBrain>(&brain);
            return;
        }
    Npcs.emplace_back(&brain);
}

void NPCRegistry::remove(const NPCBrain& brain) {
    // Also drops stale references. The list shrinks, so this must not be called from inside a loop
    // over Npcs.
    std::erase_if(Npcs, [&](const Ref<NPCBrain>& r) { return r.get() == &brain || !r.valid(); });
}

std::size_t NPCRegistry::live_count() const {
    return static_cast<std::size_t>(std::count_if(
        Npcs.begin(), Npcs.end(), [](const Ref<NPCBrain>& r) { return usable(r.get()); }));
}

// May leave the brain's target unchanged: nothing is cleared when neither the player nor a hostile
// brain qualifies.
void NPCRegistry::FindClosestTarget(Object& npc, NPCBrain& brain, Vec3 position, float distance_,
                                    int faction) {
    Object* player = brain.player_object();
    const FPSWalker* walker = player ? player->get_component<FPSWalker>() : nullptr;
    bool player_in_range = false;
    float player_distance = std::numeric_limits<float>::infinity();
    if (player && player->active_in_hierarchy()) {
        player_distance = distance(player->position(), position);
        float range = distance_;
        // Stealth shortens the range only until the brain has heard the player. With a distance of
        // 20 and a modifier of 0.4, a crouched player is noticed within 8 and a prone one within
        // 6.
        if (walker && !brain.has_heard_player()) {
            if (walker->prone)
                range = distance_ * brain.sneak_range_mod() * 0.75f;
            else if (walker->crouched)
                range = distance_ * brain.sneak_range_mod();
        }
        player_in_range = player_distance < range;
    }

    NPCBrain* nearest = nullptr;
    // Starting from the search distance makes it the limit as well: a brain exactly that far away
    // is not chosen, and of two equally near the earlier entry wins.
    float nearest_distance = distance_;
    for (const Ref<NPCBrain>& r : Npcs) {
        NPCBrain* other = r.get();
        // The faction first: it is the cheapest test, and most brains fail it.
        if (!other || !npc_factions_hostile(faction, other->faction())) continue;
        if (!usable(other) || other == &brain || &other->object() == &npc) continue;
        const float d = distance(other->object().position(), position);
        if (d < nearest_distance) {
            nearest = other;
            nearest_distance = d;
        }
    }

    // On equal distances the other NPC is preferred to the player.
    const bool player_nearer = player_in_range && (!nearest || player_distance < nearest_distance);
    // A hunter takes the player at any distance, even past a nearer enemy. Faction 1 otherwise
    // never picks the player here and falls through to the nearest hostile brain.
    if (player && ((faction != 1 && player_nearer) || brain.hunts_player())) {
        const float height =
            walker && walker->capsule ? static_cast<float>(walker->capsule->height) : 2.f;
        brain.aim_at_player(*player, 0.25f * height);
    } else if (nearest) {
        brain.aim_at_npc(*nearest, true);
    }
}

void NPCRegistry::MoveFollowers(Vec3 point) {
    bool spoken = false;
    for (const Ref<NPCBrain>& r : Npcs) {
        NPCBrain* b = r.get();
        if (!usable(b) || b->faction() != 1 || !b->follows_player()) continue;
        b->go_to(point, true);
        // One follower speaks for the group, so the voice lines do not overlap.
        if (!spoken) {
            b->say_move_to();
            spoken = true;
        }
    }
}

// Searches root objects only, by exact name; a registry placed deeper in the scene is not found.
// Callers must handle null.
NPCRegistry* find_npc_registry(Host& host) {
    for (Object* root : host.roots())
        if (root->name() == "NPC Manager" && !root->destroyed())
            if (auto* r = root->get_component<NPCRegistry>()) return r;
    return nullptr;
}

void NPCRegistry::reflect(TypeBuilder<NPCRegistry>& t) {
    t.state("Npcs", &NPCRegistry::Npcs, "every registered NPC brain")
        .property("liveCount", &NPCRegistry::live_count, "brains alive and enabled")
        .op("MoveFollowers", &NPCRegistry::MoveFollowers);
}

}  // namespace gw
