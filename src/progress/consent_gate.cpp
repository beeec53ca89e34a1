/*
 * Sets the consent panel's visibility once, at start, from the stored agreement.
 */
#include "progress/consent_gate.hpp"

#include "platform/host/host.hpp"
#include "platform/persist/storage.hpp"
#include "progress/progress_keys.hpp"

namespace gw {

void ConsentGate::start() {
    Object* panel = consentPanel.get();
    if (!panel) {
        host().log().error("ConsentGate on '" + object().path() + "' has no consentPanel");
        return;
    }
    // A key that was never stored reads as the default 0, so a first run shows the panel; other
    // values count as agreed.
    bool agreed = host().service<persist::Storage>().prefs().get_int(keys::PrivacyPolicy, 0) != 0;
    panel->set_active(!agreed);
}

void ConsentGate::reflect(TypeBuilder<ConsentGate>& t) {
    t.field("consentPanel", &ConsentGate::consentPanel,
            "the consent panel: shown at scene start while \"PrivacyPolicy\" reads 0");
}

}  // namespace gw
