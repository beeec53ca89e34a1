// The first component of the mediator's template: when a mediator that survived the last scene
// load is already running, this copy's object goes before any of its components enable or start
// (no second probe, no second SDK start-up, no second listener).
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

class KeepFirstAdManager : public Component {
  public:
    void on_enable() override;
    static void reflect(TypeBuilder<KeepFirstAdManager>& t);
};

}  // namespace gw
