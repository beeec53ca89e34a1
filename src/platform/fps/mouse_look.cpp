/*
 * Turns look input into two stored angles, yaw and pitch, and writes them to the body and the
 * view. In first person the update goes through set_angles(), which limits the angles and calls
 * apply(); aim_at() takes the same path. In third person the update stores the angles itself and
 * rotates the body alone. The stored angles are the master copy: the scene's rotations are read
 * only on enable, so a rotation set elsewhere is overwritten by the next apply().
 */
#include "platform/fps/mouse_look.hpp"

#include <algorithm>
#include <cmath>

#include "platform/device/comfort_settings.hpp"
#include "platform/device/input_state.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/fps/fps_walker.hpp"
#include "platform/host/host.hpp"
#include "platform/host/object.hpp"

namespace gw {

namespace {
// Euler angles read back in 0..360; pitch lives in -180..180 with up positive.
float pitch_of(const Quat& local) {
    // An x of 350 becomes -10 and so a pitch of 10 (up); an x of 30 becomes a pitch of -30 (down).
    float x = to_euler(local).x;
    if (x > 180.f) x -= 360.f;
    return -x;
}
}  // namespace

// May return null when there is no set body and no parent, or the view itself if bodyObj points at
// it; callers test for both.
Object* MouseLook::body() const {
    if (Object* b = bodyObj.get()) return b;
    return object().parent();
}

void MouseLook::on_enable() {
    // std::clamp needs its lower bound first. The later clamps sort the limits again, since the
    // settings can change after enable.
    if (minimumY > maximumY) std::swap(minimumY, maximumY);
    if (Object* b = body(); b && b != &object()) yaw = to_euler(b->local_rotation()).y;
    pitch = std::clamp(pitch_of(object().local_rotation()), minimumY, maximumY);
}

void MouseLook::update() {
    const FPSPlayer* p = object().get_component_in_parent<FPSPlayer>();
    // Cleared first so that a frame without look input, or with input disabled, does not report
    // the previous turn.
    horizontalDelta = 0;
    if (!p || p->input_enabled()) {
        const Vec2 look = host().service<InputState>().look();
        if (look.x != 0 || look.y != 0) {
            // The player's comfort settings scale the look input, a second factor while aiming.
            const ComfortSettings& comfort = host().service<ComfortSettings>();
            const float k =
                comfort.look_sensitivity() * (p && p->zoomed ? comfort.aim_sensitivity() : 1.f);
            const float dy = comfort.invert_y() ? -look.y : look.y;
            horizontalDelta = look.x * sensitivityX * k;
            // set_angles() would also rotate the view, which is not this component's to place in
            // third person, so the angles are only stored here.
            if (thirdPerson) {
                yaw = wrap_degrees(yaw + horizontalDelta);
                pitch = std::clamp(pitch + dy * sensitivityY * k, std::min(minimumY, maximumY),
                                   std::max(minimumY, maximumY));
            } else {
                set_angles(yaw + horizontalDelta, pitch + dy * sensitivityY * k);
            }
        }
    }
    // Runs even without look input, so the body is held to yaw every frame. Yaw still accumulates
    // during an idle orbit, and the body takes it up in one step when the orbit ends.
    if (thirdPerson) {
        // The view is the camera controller's; the body still faces where the player looks,
        // unless the camera orbits an idle player.
        if (Object* b = body(); b && b != &object() && !idleOrbit)
            b->set_local_rotation(from_euler({0, yaw, 0}));
        return;
    }
    if (!followHead) return;
    Object* b = body();
    const FPSWalker* w = b ? b->get_component<FPSWalker>() : nullptr;
    if (!w) return;
    // Eases towards the wanted head height: a stance change does not snap the view.
    const float dt = static_cast<float>(host().delta_time());
    Vec3 lp = object().local_position();
    // Share of the height gap closed this frame: with a damp time of 0.1 s, a 0.02 s frame closes
    // a fifth of it. A time of zero or less jumps straight to the head height and avoids the
    // division.
    const float k = w->headDampTime > 0 ? std::min(1.f, dt / w->headDampTime) : 1.f;
    lp.y += (w->headHeight - lp.y) * k;
    // The lean is copied as it stands, without easing, and z keeps its value.
    lp.x = w->leanPos;
    object().set_local_position(lp);
}

void MouseLook::aim_at(const Vec3& point) {
    const Vec3 d = point - object().position();
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    if (flat < 1e-5f && std::fabs(d.y) < 1e-5f) return;  // standing on it: no direction
    // A point straight above or below gives no heading, so the present yaw is kept and only the
    // pitch changes.
    const float new_yaw = flat < 1e-5f ? yaw : std::atan2(d.x, d.z) * kRad2Deg;
    set_angles(new_yaw, std::atan2(d.y, flat) * kRad2Deg);
}

// A yaw of 370 is stored as 10. The pitch stops at its limit, so with the defaults a request for
// 85 gives 70.
void MouseLook::set_angles(float yaw_degrees, float pitch_degrees) {
    yaw = wrap_degrees(yaw_degrees);
    pitch = std::clamp(pitch_degrees, std::min(minimumY, maximumY), std::max(minimumY, maximumY));
    apply();
}

void MouseLook::apply() {
    Object* b = body();
    if (b && b != &object()) {
        b->set_local_rotation(from_euler({0, yaw, 0}));
        // Positive x rotation tips the view down while pitch counts up as positive, hence the
        // minus sign; pitch_of() undoes it.
        object().set_local_rotation(from_euler({-pitch, 0, 0}));
    } else {
        // No body to turn: the view carries both angles.
        object().set_local_rotation(from_euler({-pitch, yaw, 0}));
    }
}

void MouseLook::reflect(TypeBuilder<MouseLook>& t) {
    t.field("bodyObj", &MouseLook::bodyObj, "body turned about y; empty: the parent")
        .field("sensitivityX", &MouseLook::sensitivityX, "yaw degrees per look degree")
        .field("sensitivityY", &MouseLook::sensitivityY, "pitch degrees per look degree")
        .field("minimumY", &MouseLook::minimumY, "lowest pitch, degrees")
        .field("maximumY", &MouseLook::maximumY, "highest pitch, degrees")
        .field("followHead", &MouseLook::followHead, "height follows the walker's head")
        .state("yaw", &MouseLook::yaw, "body yaw, 0..360")
        .state("pitch", &MouseLook::pitch, "view pitch, up positive")
        .state("lastMoveTime", &MouseLook::lastMoveTime, "last hand-over by the camera")
        .state("recoilX", &MouseLook::recoilX, "pitch recoil, degrees")
        .state("recoilY", &MouseLook::recoilY, "yaw recoil, degrees")
        .state("horizontalDelta", &MouseLook::horizontalDelta, "yaw turned this frame")
        .state("xQuat", &MouseLook::xQuat, "last yaw turn")
        .state("yQuat", &MouseLook::yQuat, "last pitch turn")
        .state("originalRotation", &MouseLook::originalRotation, "the view's base rotation")
        .state("thirdPerson", &MouseLook::thirdPerson, "the camera places the view")
        .state("idleOrbit", &MouseLook::idleOrbit, "orbiting alone: the body keeps still");
}

}  // namespace gw
