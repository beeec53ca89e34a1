// The first-person framework's aiming component, on the player object: how much the view bobs
// and rolls (the camera controller reads these amounts), a smaller bob while aiming, and the
// offsets the held gun takes from the view: sideways and raised as the view turns, and down by
// the landing dip the camera controller hands it.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/fps/fps_values.hpp"
#include "platform/host/component.hpp"
#include "platform/host/math.hpp"

namespace gw {

class Ironsights : public Component {
  public:
    // --- settings ---
    Vec2 bobPositionAmt{1.f, 1.f};      // scale of the camera animation's position offsets (x, y)
    Vec3 bobAngleAmt{1.f, 1.f, 1.f};    // scale of its angle offsets (x, y, z)
    AtLeastZero zoomBobScale = 0.25f;   // both bobs are this much smaller while aiming
    float sprintStrafeRoll = 2.5f;      // degrees of roll at full strafe while sprinting
    float walkStrafeRoll = 1.5f;        // degrees of roll at full strafe walking
    float lookRoll = 0.f;               // roll as the gun swings with the look
    float slowMoLookRoll = 0.f;         // the same in slow motion
    float swimLookRoll = 0.f;           // the same under water
    AtLeastZero rollReturnSpeed = 4.f;  // rate the roll returns to level
    AtLeastZero rollReturnSpeedSwim = 2.f;
    AtLeastZero swayAmount = 0.002f;  // gun offset per degree of look turn, metres
    AtLeastZero swayLimit = 0.05f;    // largest gun offset, metres
    AtLeastZero swaySpeed = 8.f;      // rate the offsets follow the look

    // --- state ---
    Vec2 bobPosition{1.f, 1.f};  // position bob amounts in use this frame
    Vec3 bobAngles{1.f, 1.f, 1.f};
    float jumpOffset = 0;   // the landing dip handed over by the camera controller
    float sideOffset = 0;   // gun offset to the side (right +), metres
    float raiseOffset = 0;  // gun offset upwards, metres

    void update() override;

    static void reflect(TypeBuilder<Ironsights>& t);
};

}  // namespace gw
