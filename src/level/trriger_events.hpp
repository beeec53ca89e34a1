// A player trigger volume with events bound in the scene: level and tutorial scenes use it to
// start scripted steps when the player walks into (or out of) a place.
#pragma once

#include "platform/data/refs.hpp"
#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

class TrrigerEvents : public Component {
  public:
    Bindings TriggerEnterEvent;  // run when the player enters (may be empty)
    Bindings TriggerExitEvent;   // run when the player leaves (may be empty)
    bool triggerEnter = true;
    bool triggerExit = true;

    void on_trigger_enter(Collider& other) override;
    void on_trigger_exit(Collider& other) override;

    static void reflect(TypeBuilder<TrrigerEvents>& t);
};

}  // namespace gw
