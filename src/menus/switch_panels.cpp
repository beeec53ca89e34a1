/*
 * Ties a toggle's value to two objects, so that each change shows one and hides the other.
 * on_enable subscribes but does not itself set either object.
 */
#include "menus/switch_panels.hpp"

#include "platform/host/host.hpp"
#include "platform/host/object.hpp"

namespace gw {

void SwitchPanels::on_enable() {
    if (listening_) return;
    Toggle* toggle = object().get_component<Toggle>();
    if (!toggle) {
        host().log().error("SwitchPanels on '" + object().path() + "' has no Toggle beside it");
        return;
    }
    // Set only once a toggle is found, so without one every enable looks again and logs again.
    listening_ = Ref<Toggle>(toggle);
    // The handler may outlive this component (the toggle stays when only this one goes).
    Ref<SwitchPanels> self(this);
    toggle->add_listener([self](bool isActive) {
        if (SwitchPanels* s = self.get()) s->OnToggleClick(isActive);
    });
}

void SwitchPanels::OnToggleClick(bool isActive) {
    // Each handle is checked on its own: with one unset, the other still switches.
    if (Object* menu = Menu.get()) menu->set_active(isActive);
    if (Object* panel = Panel.get()) panel->set_active(!isActive);
}

void SwitchPanels::reflect(TypeBuilder<SwitchPanels>& t) {
    t.field("Menu", &SwitchPanels::Menu, "shown while the toggle is on")
        .field("Panel", &SwitchPanels::Panel, "shown while the toggle is off")
        .op("OnToggleClick", &SwitchPanels::OnToggleClick);
}

}  // namespace gw
