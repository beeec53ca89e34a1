/*
 * Finds the NPC the player means and sends it the use command. use_npc relies on npc_in_use_reach,
 * which tries a ray first and a tiny overlap test at the eye second, so an NPC looked at wins over
 * one standing on the view point.
 */
#include "platform/fps/npc_use.hpp"

#include <array>

#include "platform/fps/fps_hooks.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/fps/npc_brain.hpp"
#include "platform/host/object.hpp"
#include "platform/physics/physics_world.hpp"

namespace gw {

namespace {

// Leaves out the player's layer, or the player's own collider could be what the ray meets.
constexpr uint32_t kUseMask = ~(1u << kPlayerLayer);

}  // namespace

NPCBrain* npc_in_use_reach(FPSPlayer& player) {
    const Object* view = player.cameraObj.get();
    if (!view) view = &player.object();
    PhysicsWorld& physics = player.host().service<PhysicsWorld>();
    const Vec3 eye = view->position();
    RaycastHit hit;
    if (physics.raycast(eye, view->forward(), hit, kUseDistance, kUseMask))
        if (Object* o = hit.object.get())
            if (auto* b = o->get_component_in_parent<NPCBrain>()) return b;
    // A follower can stand where the player stands: a ray that starts inside it misses it.
    std::array<Collider*, 8> inside{};
    // Looks at no more than eight colliders within a centimetre of the eye; the first with a brain
    // on it or above it is taken.
    const std::size_t n = physics.overlap_sphere(eye, 0.01f, inside, kUseMask);
    for (std::size_t i = 0; i < n; ++i)
        if (auto* b = inside[i]->object().get_component_in_parent<NPCBrain>()) return b;
    return nullptr;
}

NPCBrain* use_npc(FPSPlayer& player) {
    NPCBrain* b = npc_in_use_reach(player);
    if (b) b->command_by_player();
    return b;
}

}  // namespace gw
