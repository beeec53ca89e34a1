/*
 * Decides whether a press counts and, if it does, runs the editor bindings and then the run-time
 * handlers. can_click() and click() share one check, so the query gives the answer a press would
 * get at that moment.
 */
#include "platform/ui/button.hpp"

#include "platform/host/host.hpp"

namespace gw {

const char* describe(ClickStatus s) {
    switch (s) {
        case ClickStatus::Clicked:
            return "clicked";
        case ClickStatus::Inactive:
            return "the object is not active in the hierarchy";
        case ClickStatus::Disabled:
            return "the widget is disabled";
        case ClickStatus::NotInteractable:
            return "the widget is not interactable";
        case ClickStatus::Destroyed:
            return "the widget is being destroyed";
    }
    return "unknown";
}

// The first failing test names the reason, so a disabled widget on an inactive object reports
// Inactive.
ClickStatus click_status_of(const Component& widget, bool interactable) {
    if (widget.destroyed() || widget.object().destroyed()) return ClickStatus::Destroyed;
    if (!widget.object().active_in_hierarchy()) return ClickStatus::Inactive;
    if (!widget.enabled()) return ClickStatus::Disabled;
    if (!interactable) return ClickStatus::NotInteractable;
    return ClickStatus::Clicked;
}

ClickStatus Button::can_click() const {
    return click_status_of(*this, interactable_);
}

ClickStatus Button::click() {
    // Checked once per press: a binding that disables the button does not stop the handlers that
    // follow.
    ClickStatus s = can_click();
    if (s != ClickStatus::Clicked) return s;
    // A copy: a binding may clear or change this button's bindings.
    Bindings bindings = on_click_;
    invoke_all(bindings, host(), "Button onClick");
    // Not copied beforehand, so listeners that a binding adds or removes already count for this
    // press.
    handlers_.invoke(host(), "Button onClick");
    return s;
}

void Button::reflect(TypeBuilder<Button>& t) {
    t.field("label", &Button::label, "what a player reads on it when it draws no text")
        .field("interactable", &Button::interactable_, "whether a press does anything")
        .field("onClick", &Button::on_click_,
               "editor bindings run on a press, before the run-time handlers");
}

}  // namespace gw
