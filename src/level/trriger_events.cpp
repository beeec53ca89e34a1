/*
 * Runs calls bound in the scene when an object tagged Player enters or leaves the volume, with a
 * separate list and switch for each direction.
 */
#include "level/trriger_events.hpp"

#include "platform/host/host.hpp"
#include "platform/host/object.hpp"
#include "platform/physics/collider.hpp"

namespace gw {

void TrrigerEvents::on_trigger_enter(Collider& other) {
    // The switch is read at every contact, so the calls repeat on each entry for as long as
    // triggerEnter stays on.
    if (!triggerEnter || !other.object().compare_tag("Player")) return;
    invoke_all(TriggerEnterEvent, host(), "TriggerEnterEvent");
}

void TrrigerEvents::on_trigger_exit(Collider& other) {
    if (!triggerExit || !other.object().compare_tag("Player")) return;
    invoke_all(TriggerExitEvent, host(), "TriggerExitEvent");
}

void TrrigerEvents::reflect(TypeBuilder<TrrigerEvents>& t) {
    t.field("TriggerEnterEvent", &TrrigerEvents::TriggerEnterEvent,
            "calls made when the player enters the volume (may be empty)")
        .field("TriggerExitEvent", &TrrigerEvents::TriggerExitEvent,
               "calls made when the player leaves the volume (may be empty)")
        .field("triggerEnter", &TrrigerEvents::triggerEnter, "enter events are on")
        .field("triggerExit", &TrrigerEvents::triggerExit, "exit events are on");
}

}  // namespace gw
