// Shows or hides its own object from a button binding: a dialog's close button hides the
// dialog with {"target": DIALOG, "op": "SetActive", "args": [false]}.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

class ActiveSwitch : public Component {
  public:
    // Activates or deactivates this object (with the hooks that follow).
    void SetActive(bool value);

    static void reflect(TypeBuilder<ActiveSwitch>& t);
};

}  // namespace gw
