// The first-person framework's old-style animation component (optional, on the camera): this
// game animates the camera with an Animator, so nothing reads or plays it.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

class LegacyAnimation : public Component {
  public:
    static void reflect(TypeBuilder<LegacyAnimation>&) {}
};

}  // namespace gw
