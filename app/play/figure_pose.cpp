/*
 * Turns an animation state name into a figure made of boxes, keeping nothing between calls.
 * motion_from_state() picks the motion. pose_figure() first sets a few angles and a bob for it,
 * then places hips, torso, head and limbs from those, and for Die tips the finished pose over.
 * Limbs are placed by limb(), which works from a joint instead of a centre.
 */
#include "figure_pose.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace gw::play {

namespace {

bool contains(const std::string& s, std::string_view part) {
    return s.find(part) != std::string::npos;
}

// A box hanging from `pivot` (its top centre), turned by `r` about the pivot.
BodyPart limb(const Vec3& pivot, const Quat& r, const Vec3& size, const Color& c) {
    // The offset from joint to centre is turned along with the box: an arm 0.62 long has its
    // centre 0.31 from the shoulder at any angle.
    return {pivot + r * Vec3{0, -size.y * 0.5f, 0}, r, size, c};
}

}  // namespace

Motion motion_from_state(std::string_view state) {
    std::string s(state);
    // tolower() needs a value in the unsigned char range; a negative char would be undefined
    // behaviour.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (contains(s, "die") || contains(s, "dead") || contains(s, "death")) return Motion::Die;
    if (contains(s, "attack") || contains(s, "bite")) return Motion::Attack;
    if (contains(s, "hit") || contains(s, "damage")) return Motion::Hit;
    if (contains(s, "run")) return Motion::Run;
    if (contains(s, "walk") || contains(s, "move") || contains(s, "chase")) return Motion::Walk;
    return Motion::Idle;
}

Pose pose_figure(Motion motion, float time, float progress, const FigureLook& look) {
    const float k = look.height / 1.8f;  // everything below is for a 1.8 m figure
    const Vec3 right = Vec3::right();
    float leg_swing = 0, arm_pitch = look.zombie ? -80.f : 0.f, arm_swing = 0, lean = 0, bob = 0;
    float arm_spread = 6;
    switch (motion) {
        case Motion::Idle:
            bob = 0.015f * std::sin(time * 2.f);
            arm_swing = 4.f * std::sin(time * 1.5f);
            break;
        case Motion::Walk:
        case Motion::Run: {
            const float rate = motion == Motion::Run ? 9.f : 5.5f;
            const float amp = motion == Motion::Run ? 40.f : 28.f;
            leg_swing = amp * std::sin(time * rate);
            // Arms run against the legs: when a walking leg angle peaks at 28, the arm angle is
            // -22.4. A zombie's arms only sway by 8 around their raised pitch.
            arm_swing =
                look.zombie ? 8.f * std::sin(time * rate) : -amp * 0.8f * std::sin(time * rate);
            bob = 0.04f * std::fabs(std::sin(time * rate));
            lean = motion == Motion::Run ? 12.f : 5.f;
            break;
        }
        case Motion::Attack: {
            // Both arms come down in a clawing swing, twice a second.
            const float t = std::fmod(time * 2.f, 1.f);
            // The half sine takes the pitch from -160 at t = 0 to -30 at t = 0.5 and back again.
            arm_pitch = -160.f + 130.f * std::sin(t * kPi);
            arm_spread = 15;
            lean = 15.f * std::sin(t * kPi);
            break;
        }
        case Motion::Hit:
            lean = -15.f;
            arm_pitch = -40.f;
            arm_spread = 25;
            break;
        case Motion::Die:
            // The arms fly up as it goes over, and end up lying past the head.
            arm_pitch = -150.f * std::clamp(progress * 2.f, 0.f, 1.f);
            arm_spread = 20;
            break;
    }

    Pose p{};
    const float hip_y = 0.95f * k + bob;
    const Quat body = angle_axis(lean, right);
    const Vec3 hips{0, hip_y, 0};
    p[0] = {hips, body, Vec3{0.38f, 0.2f, 0.22f} * k, look.pants};
    const Vec3 torso_c = hips + body * Vec3{0, 0.36f * k, 0};
    p[1] = {torso_c, body, Vec3{0.44f, 0.56f, 0.26f} * k, look.shirt};
    p[2] = {hips + body * Vec3{0, 0.8f * k, 0.02f * k}, body, Vec3{0.24f, 0.26f, 0.24f} * k,
            look.skin};
    const Vec3 arm_size = Vec3{0.12f, 0.62f, 0.12f} * k;
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? -1.f : 1.f;
        const Vec3 shoulder = hips + body * Vec3{s * 0.29f * k, 0.6f * k, 0};
        // Reads from right to left: spread sideways, then pitch, then follow the lean of the body.
        const Quat arm = body * angle_axis(arm_pitch + s * arm_swing, right) *
                         angle_axis(s * arm_spread, Vec3::forward());
        p[static_cast<std::size_t>(3 + side)] = limb(shoulder, arm, arm_size, look.skin);
        // The hip joints ignore the body's rotation, so a leaning torso leaves the legs upright
        // apart from their swing.
        const Vec3 hip = Vec3{s * 0.11f * k, hip_y - 0.05f * k, 0};
        p[static_cast<std::size_t>(5 + side)] =
            limb(hip, angle_axis(s * leg_swing, right), Vec3{0.15f, 0.9f, 0.16f} * k, look.pants);
    }

    if (motion == Motion::Die) {
        // Topples backwards about the heels and settles on the ground.
        const float t = std::clamp(progress, 0.f, 1.f);
        // Squaring makes the fall start slowly and speed up: at progress 0.5 the figure has tipped
        // 22 of the 88 degrees.
        const float fall = t * t;
        const Quat tip = angle_axis(-88.f * fall, right);
        const Vec3 heel{0, 0, -0.1f * k};
        for (BodyPart& part : p) {
            part.centre = heel + tip * (part.centre - heel);
            // A box lying flat has its depth upright, so its centre must stay half of size.z above
            // the ground. The factor fall phases that floor in as the figure topples.
            part.centre.y = std::max(part.centre.y - 0.08f * fall * k, part.size.z * 0.5f * fall);
            part.rotation = tip * part.rotation;
        }
    }
    return p;
}

}  // namespace gw::play
