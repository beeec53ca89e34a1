// The level's one shared blood splash: every hit moves it to the newest hit point and restarts
// it, cutting the previous splash short.
#pragma once

#include <vector>

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"

namespace gw {

class BloodReactivator : public Component {
  public:
    BloodReactivator() = default;
    BloodReactivator(const BloodReactivator& o) : Component(o) {}

    // Switches the effect object and each of its active descendants (parents before children)
    // off and on again, which restarts every part of it.
    void Reactivate();

    static void reflect(TypeBuilder<BloodReactivator>& t);

  private:
    std::vector<Ref<Object>> parts_;  // reused between hits
};

}  // namespace gw
