/*
 * Carries out a toggle's value changes: click() asks can_click(), then goes through set_is_on(),
 * which stores the value before it notifies.
 */
#include "platform/ui/toggle.hpp"

#include "platform/host/host.hpp"
#include "platform/ui/button.hpp"

namespace gw {

void Toggle::set_is_on(bool on) {
    if (on == is_on_) return;
    // Stored before notifying, so a listener that reads is_on() sees the new value, and one that
    // sets the same value again stops at the check above.
    is_on_ = on;
    // The bindings run from a copy, so the list being run stays apart from the member.
    Bindings bindings = on_value_changed_;
    invoke_all(bindings, host(), "Toggle onValueChanged");
    handlers_.invoke(host(), "Toggle onValueChanged", on);
}

ClickStatus Toggle::can_click() const {
    return click_status_of(*this, interactable_);
}

ClickStatus Toggle::click() {
    ClickStatus s = can_click();
    if (s == ClickStatus::Clicked) set_is_on(!is_on_);
    return s;
}

void Toggle::reflect(TypeBuilder<Toggle>& t) {
    t.field("label", &Toggle::label, "what a player reads on it (while off too, without labelOff)")
        .field("labelOff", &Toggle::labelOff, "what a player reads on it while off")
        .field("isOn", &Toggle::is_on_, "the value: on (true) or off")
        .field("interactable", &Toggle::interactable_, "whether a press does anything")
        .field("onValueChanged", &Toggle::on_value_changed_,
               "editor bindings run when the value changes, with their own arguments");
}

}  // namespace gw
