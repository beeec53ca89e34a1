// Why a press of a button or toggle did or did not run its handlers.
#pragma once

namespace gw {

class Component;

enum class ClickStatus {
    Clicked,          // the handlers ran
    Inactive,         // its object is not active in the hierarchy
    Disabled,         // the widget component is switched off
    NotInteractable,  // interactable is false
    Destroyed,        // the widget is being destroyed
};

// A short reason for reports: "the object is not active in the hierarchy", ...
const char* describe(ClickStatus s);

// The rule buttons and toggles share: destroyed, then inactive object, then disabled
// component, then not interactable.
ClickStatus click_status_of(const Component& widget, bool interactable);

}  // namespace gw
