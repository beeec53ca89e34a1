// A menu's panel switch: the toggle on the same object shows `Menu` while it is on and `Panel`
// while it is off, so exactly one of the two is visible after every change.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "platform/ui/toggle.hpp"

namespace gw {

class SwitchPanels : public Component {
  public:
    Ref<Object> Menu;
    Ref<Object> Panel;

    SwitchPanels() = default;
    // A copy listens to its own object's toggle once it wakes, not to the original's.
    SwitchPanels(const SwitchPanels& o) : Component(o), Menu(o.Menu), Panel(o.Panel) {}

    // The first time only: listen to the toggle's value changes.
    void on_enable() override;
    void OnToggleClick(bool isActive);

    static void reflect(TypeBuilder<SwitchPanels>& t);

  private:
    Ref<Toggle> listening_;
};

}  // namespace gw
