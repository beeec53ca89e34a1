/*
 * Passes a shown-or-hidden flag from a binding straight to the component's own object.
 */
#include "store/active_switch.hpp"

#include "platform/host/object.hpp"

namespace gw {

void ActiveSwitch::SetActive(bool value) {
    object().set_active(value);
}

void ActiveSwitch::reflect(TypeBuilder<ActiveSwitch>& t) {
    t.op("SetActive", &ActiveSwitch::SetActive);
}

}  // namespace gw
