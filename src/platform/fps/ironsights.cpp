/*
 * Works out, once per update, how strongly the view should bob and how far the held gun trails the
 * turning view. The bob amounts are recomputed from the settings each time, while the two gun
 * offsets carry over from frame to frame and ease towards a target. The landing dip is stored here
 * but not touched by the update.
 */
#include "platform/fps/ironsights.hpp"

#include <algorithm>

#include "platform/device/input_state.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/host/host.hpp"
#include "platform/host/object.hpp"

namespace gw {

void Ironsights::update() {
    const FPSPlayer* p = object().get_component<FPSPlayer>();
    // An object without a player component counts as not aiming and gets the full bob. With the
    // default 0.25, a position amount of 1 becomes 0.25 while zoomed.
    const float k = p && p->zoomed ? static_cast<float>(zoomBobScale) : 1.f;
    bobPosition = {bobPositionAmt.x * k, bobPositionAmt.y * k};
    bobAngles = bobAngleAmt * k;

    // The gun lags the view: it swings against the turn and settles back.
    const float dt = static_cast<float>(host().delta_time());
    // The bob amounts above are refreshed even when no time passes; the offsets keep their values.
    if (dt <= 0) return;
    // A player that takes no input counts as not turning, so the gun settles to the centre instead
    // of freezing off to one side.
    const Vec2 look = p && !p->input_enabled() ? Vec2{} : host().service<InputState>().look();
    const float lim = swayLimit;
    // With the defaults, a look of 10 gives -0.02 and a look of 40 gives -0.08, held at -0.05.
    const float side = std::clamp(-look.x * swayAmount, -lim, lim);
    const float raise = std::clamp(-look.y * swayAmount, -lim, lim);
    const float f = std::clamp(swaySpeed * dt, 0.f, 1.f);
    sideOffset += (side - sideOffset) * f;
    raiseOffset += (raise - raiseOffset) * f;
}

void Ironsights::reflect(TypeBuilder<Ironsights>& t) {
    t.field("bobPositionAmt", &Ironsights::bobPositionAmt, "scale of the view's position bob")
        .field("bobAngleAmt", &Ironsights::bobAngleAmt, "scale of the view's angle bob")
        .field("zoomBobScale", &Ironsights::zoomBobScale, "bob factor while aiming")
        .field("sprintStrafeRoll", &Ironsights::sprintStrafeRoll, "roll degrees sprinting")
        .field("walkStrafeRoll", &Ironsights::walkStrafeRoll, "roll degrees walking")
        .field("lookRoll", &Ironsights::lookRoll, "roll with the gun's swing")
        .field("slowMoLookRoll", &Ironsights::slowMoLookRoll, "look roll in slow motion")
        .field("swimLookRoll", &Ironsights::swimLookRoll, "look roll under water")
        .field("rollReturnSpeed", &Ironsights::rollReturnSpeed, "rate the roll levels out")
        .field("rollReturnSpeedSwim", &Ironsights::rollReturnSpeedSwim, "the same under water")
        .field("swayAmount", &Ironsights::swayAmount, "gun offset per look degree, metres")
        .field("swayLimit", &Ironsights::swayLimit, "largest gun offset, metres")
        .field("swaySpeed", &Ironsights::swaySpeed, "rate the gun follows the look")
        .state("bobPosition", &Ironsights::bobPosition, "position bob amounts this frame")
        .state("bobAngles", &Ironsights::bobAngles, "angle bob amounts this frame")
        .state("jumpOffset", &Ironsights::jumpOffset, "landing dip from the camera")
        .state("sideOffset", &Ironsights::sideOffset, "gun offset to the side, metres")
        .state("raiseOffset", &Ironsights::raiseOffset, "gun offset upwards, metres");
}

}  // namespace gw
