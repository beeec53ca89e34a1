/*
 * Forwards contacts of a trigger volume to the Mutent on the parent object, which keeps them as
 * its isPlayerInRange flag.
 */
#include "level/player_detection.hpp"

#include "level/mutent.hpp"
#include "platform/host/object.hpp"

namespace gw {

namespace {

// Looks one level up only; without a zombie there, contacts are ignored.
Mutent* parent_mutent(const Object& o) {
    Object* parent = o.parent();
    return parent ? parent->get_component<Mutent>() : nullptr;
}

}  // namespace

void PlayerDetection::on_trigger_enter(Collider&) {
    if (Mutent* m = parent_mutent(object())) m->PlayerEnterInRange();
}

void PlayerDetection::on_trigger_exit(Collider&) {
    if (Mutent* m = parent_mutent(object())) m->PlayerExitInRange();
}

void PlayerDetection::reflect(TypeBuilder<PlayerDetection>&) {}

}  // namespace gw
