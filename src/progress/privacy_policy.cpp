/*
 * Answers the agree button by recording the consent and reopening the home screen.
 */
#include "progress/privacy_policy.hpp"

#include "platform/host/host.hpp"
#include "platform/persist/storage.hpp"
#include "progress/progress_keys.hpp"
#include "progress/scene_names.hpp"

namespace gw {

void PrivacyPolicy::OnPPAgreeButtonClick() {
    // Stored before the load, because ConsentGate reads the key when the home screen starts.
    host().service<persist::Storage>().prefs().set_int(keys::PrivacyPolicy, 1);
    host().load_scene(std::string(scenes::HomeScreen));
}

void PrivacyPolicy::reflect(TypeBuilder<PrivacyPolicy>& t) {
    t.op("OnPPAgreeButtonClick", &PrivacyPolicy::OnPPAgreeButtonClick);
}

}  // namespace gw
