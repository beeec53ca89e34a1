// Scene setup of the home screen: the consent panel covers the menu until the player agreed to
// the privacy terms. At scene start it is shown while "PrivacyPolicy" reads 0, hidden otherwise.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

class ConsentGate : public Component {
  public:
    Ref<Object> consentPanel;  // the panel carrying PrivacyPolicy

    void start() override;

    static void reflect(TypeBuilder<ConsentGate>& t);
};

}  // namespace gw
