// The first-person framework's gun sway, on the weapon holder: the held gun's local offsets to
// the side and upwards as the view turns. The camera controller turns it off in third person
// and clears its offsets when it hands the view back.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/fps/fps_values.hpp"
#include "platform/host/component.hpp"

namespace gw {

class GunSway : public Component {
  public:
    AtLeastZero swayAmount = 0.002f;  // metres per degree of look turn
    AtLeastZero swayLimit = 0.04f;    // largest offset, metres
    AtLeastZero swaySpeed = 6.f;      // rate the offsets follow the look

    float sideOffset = 0;   // metres, right +
    float raiseOffset = 0;  // metres, up +

    void update() override;

    static void reflect(TypeBuilder<GunSway>& t);
};

}  // namespace gw
