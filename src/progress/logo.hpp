// The splash screen: a second after the splash scene opens, the logo pops up to its size with a
// back-out ease, and three seconds after the start the home screen takes over.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

class Logo : public Component {
  public:
    Ref<Object> LogoBgimg;  // the logo picture that pops up
    float size = 0.11f;     // the logo's final scale, in x and y

    static constexpr double kPopDelay = 1.0;     // seconds before the logo pops
    static constexpr double kPopSeconds = 0.75;  // length of the pop
    static constexpr double kHoldSeconds = 2.0;  // from the pop's start to the home screen

    void start() override;

    static void reflect(TypeBuilder<Logo>& t);

  private:
    Routine ShowLogo();
};

}  // namespace gw
