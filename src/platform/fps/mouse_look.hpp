// Mouse-look of the first-person framework, on the player's view object (a child of the player):
// the look input turns the player's body about y (yaw) and the view about x (pitch). Disabling it
// stops both; aim_at() turns both to face a point. Without a camera controller the view can
// follow the walker's head height itself (followHead). In third person the controller places
// the view: then the look input still turns the body, and never the view.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "platform/host/math.hpp"

namespace gw {

class FPSPlayer;
class FPSWalker;

class MouseLook : public Component {
  public:
    // --- settings ---
    Ref<Object> bodyObj;       // the body turned about y; empty: this object's parent
    float sensitivityX = 1.f;  // yaw degrees per degree of look input
    float sensitivityY = 1.f;  // pitch degrees per degree of look input
    float minimumY = -70.f;    // lowest pitch (looking down), degrees
    float maximumY = 70.f;     // highest pitch (looking up), degrees
    bool followHead = true;    // the view's height follows the walker's head height

    // --- state ---
    float yaw = 0;              // body's local rotation about y, 0..360
    float pitch = 0;            // view's pitch, up positive, within [minimumY, maximumY]
    double lastMoveTime = 0;    // game time the camera controller last handed the view over
    float recoilX = 0;          // pitch recoil, degrees (up positive)
    float recoilY = 0;          // yaw recoil, degrees
    float horizontalDelta = 0;  // yaw turned by this frame's look input, degrees
    Quat xQuat;                 // last yaw turn of the body
    Quat yQuat;                 // last pitch turn of the view
    Quat originalRotation;      // the view's base rotation
    bool thirdPerson = false;   // the camera controller places the view: only the body turns
    bool idleOrbit = false;     // third person, orbiting alone: the body keeps its direction

    // Takes yaw and pitch from the scene's placement of the body and the view.
    void on_enable() override;
    // Look input (when the player takes input), then the rotations and the head height.
    void update() override;

    // Turns the body and the view at once so that the view faces `point` (world space); the
    // pitch is clamped to its limits. Valid at any time; works while disabled too.
    void aim_at(const Vec3& point);
    // Sets both angles and applies them now (yaw wrapped into 0..360, pitch clamped).
    void set_angles(float yaw_degrees, float pitch_degrees);

    Object* body() const;
    // Turns the body to yaw and the view to pitch as they stand (no wrapping or clamping).
    void apply();

    static void reflect(TypeBuilder<MouseLook>& t);
};

}  // namespace gw
