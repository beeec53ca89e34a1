// The consent screen: the player agrees to the privacy terms, the agreement is stored and the
// home screen opens again (this time without the consent panel, see ConsentGate).
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

class PrivacyPolicy : public Component {
  public:
    // The agree button: "PrivacyPolicy" := 1, then "HomeScreen" loads.
    void OnPPAgreeButtonClick();

    static void reflect(TypeBuilder<PrivacyPolicy>& t);
};

}  // namespace gw
