/*
 * Makes three component classes known to the type registry, each under the text name given beside
 * it.
 */
#include "progress/types.hpp"

#include "progress/consent_gate.hpp"
#include "progress/logo.hpp"
#include "progress/privacy_policy.hpp"

namespace gw {

void register_progress_types(TypeRegistry& r) {
    r.reflect_component<Logo>("Logo");
    r.reflect_component<PrivacyPolicy>("PrivacyPolicy");
    r.reflect_component<ConsentGate>("ConsentGate");
}

}  // namespace gw
