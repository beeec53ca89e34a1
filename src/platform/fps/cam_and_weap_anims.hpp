// The first-person framework's camera-animation component, on the player's view: the animated
// offsets of the view as the player walks (a step-cycle bob in position and angles), zero while
// the walker stands or is in the air. The camera controller scales and applies them.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/fps/fps_values.hpp"
#include "platform/host/component.hpp"
#include "platform/host/math.hpp"

namespace gw {

class CamAndWeapAnims : public Component {
  public:
    // --- settings ---
    AtLeastZero stepLength = 1.6f;       // metres walked per bob cycle
    Vec2 positionBob{0.03f, 0.04f};      // metres: sideways, up
    Vec3 angleBob{0.04f, 0.03f, 0.02f};  // per frame at 60 fps: pitch, yaw, roll

    // --- state ---
    Vec2 camPositionOffset;  // x sideways, y up
    Vec3 camAngleOffset;     // x, y, z as the camera controller reads them
    float bobPhase = 0;      // radians into the step cycle

    void update() override;

    static void reflect(TypeBuilder<CamAndWeapAnims>& t);
};

}  // namespace gw
