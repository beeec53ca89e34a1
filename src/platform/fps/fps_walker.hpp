// The player's walker in the first-person framework: moves the player over the navigation mesh
// from the movement axes (walk, sprint, crouch and prone speeds; walls stop it), keeps the stance
// (crouched, prone), the lean, the jump and the body capsule's height, and the head height the
// view follows. NPCs and the camera read its state. On the player object; its origin is the feet.
#pragma once

#include "platform/data/registry.hpp"
#include "platform/fps/fps_values.hpp"
#include "platform/host/component.hpp"
#include "platform/host/math.hpp"
#include "platform/physics/capsule_collider.hpp"

namespace gw {

class FPSPlayer;

class FPSWalker : public Component {
  public:
    // --- settings ---
    Ref<CapsuleCollider> capsule;  // the body capsule; its height follows the stance
    Ref<Object> leanPoint;         // moved to the leaning head (NPCs aim at it)
    Ref<Object> mainObj;           // the player's main object: the parent the body belongs under
    Ref<Collider> leanCollider;    // what NPC sight meets of a leaning player; empty: the capsule
    AtLeastZero walkSpeed = 4.f;   // metres per second, full axis
    AtLeastZero sprintSpeed = 6.5f;
    AtLeastZero crouchSpeed = 2.f;
    AtLeastZero proneSpeed = 1.f;
    AtLeastZero standingHeight = 2.f;  // capsule heights by stance, metres
    AtLeastZero crouchHeight = 1.2f;
    AtLeastZero proneHeight = 0.6f;
    AtLeastZero headClearance = 0.2f;  // head height = capsule height - this
    AtLeastZero headDampTime = 0.1f;   // seconds the view takes to settle at a new head height
    AtLeastZero stanceSpeed = 4.f;     // metres per second the capsule grows or shrinks
    AtLeastZero leanDistance = 0.5f;   // sideways head offset at full lean
    AtLeastZero leanSpeed = 4.f;       // lean amount per second
    AtLeastZero jumpSpeed = 4.5f;      // upward speed at take-off
    AtLeastZero gravity = 15.f;        // metres per second squared

    // --- state ---
    bool moving = false;  // moved this frame
    bool sprintActive = false;
    bool crouched = false;
    bool prone = false;
    bool jumping = false;  // in the air after a jump
    bool grounded = true;
    bool swimming = false;  // no water in this game; kept for the readers
    float capsuleHeight = 2.f;
    float headHeight = 1.8f;    // wanted eye height above the feet
    float leanAmt = 0;          // -1 (left) .. 1 (right)
    float leanPos = 0;          // sideways head offset, metres (right +)
    float inputX = 0;           // strafe input this frame, -1..1
    float inputY = 0;           // forward input this frame, -1..1
    Vec3 velocity;              // metres per second, this frame
    float airHeight = 0;        // height of the feet above the surface
    float fallingDistance = 0;  // how far the player fell since the top of the jump or fall
    double dropTime = -10;      // game time the player last let go of a carried object

    void on_enable() override;
    void update() override;

    // Speed for the current stance and sprint.
    float current_speed() const;
    // Puts the player's feet at `position` snapped to the navigation mesh (or as given when the
    // scene has none), dropping any jump.
    void warp(const Vec3& position);

    static void reflect(TypeBuilder<FPSWalker>& t);

  private:
    void update_stance(float dt);
    void move(float dt, const Vec2& axes);
};

}  // namespace gw
