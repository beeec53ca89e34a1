/*
 * Moves the player each frame from the input axes, along the navigation mesh and through jumps.
 * The body's height is treated as a surface point plus airHeight, so the mesh is queried at ground
 * level even in mid-jump. Each update reads input into the stance, sprint, jump and lean state,
 * then eases the capsule height, then moves the body, and last places the lean point. Speed and
 * the moving flag come from the distance really covered, not from the input.
 */
#include "platform/fps/fps_walker.hpp"

#include <algorithm>
#include <cmath>

#include "platform/device/input_state.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/host/host.hpp"
#include "platform/host/object.hpp"
#include "platform/nav/nav_mesh_service.hpp"

namespace gw {

namespace {

// Moves by at most step and lands exactly on the target, so the value never overshoots or jitters
// around it.
float move_toward(float from, float to, float step) {
    if (std::fabs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

// Dropping the height before normalizing keeps a tilted body from walking slower.
Vec3 flat_unit(const Vec3& v) {
    return normalized(Vec3{v.x, 0, v.z});
}

}  // namespace

void FPSWalker::on_enable() {
    capsuleHeight = prone ? proneHeight : crouched ? crouchHeight : standingHeight;
    // A step of 0 applies the stance height at once, so enabling shows no growing or shrinking.
    update_stance(0);
}

float FPSWalker::current_speed() const {
    if (prone) return proneSpeed;
    if (crouched) return crouchSpeed;
    if (sprintActive) return sprintSpeed;
    return walkSpeed;
}

void FPSWalker::update() {
    const float dt = static_cast<float>(host().delta_time());
    // This also protects move(), which divides by dt to get the velocity.
    if (dt <= 0) return;  // paused: nothing moves
    const FPSPlayer* p = object().get_component<FPSPlayer>();
    // A walker with no FPSPlayer beside it still takes input.
    const bool takes_input = !p || p->input_enabled();
    const InputState& in = host().service<InputState>();

    // Without input the axes are zero and the stance stays as it was, but the lean returns to
    // centre and gravity goes on, so a player who dies in mid-air still lands.
    Vec2 axes = takes_input ? in.move() : Vec2{};
    inputX = axes.x;
    inputY = axes.y;
    if (takes_input) {
        prone = in.held(InputButton::Prone);
        crouched = !prone && in.held(InputButton::Crouch);
    }
    // Sprinting needs a forward axis above 0.1, so backing up or pure strafing stays at walking
    // speed. Since grounded is required too, a sprinting jump drops to walking speed from the
    // frame after take-off.
    sprintActive = takes_input && in.held(InputButton::Sprint) && axes.y > 0.1f && !crouched &&
                   !prone && grounded;
    if (takes_input && grounded && !crouched && !prone && in.pressed(InputButton::Jump)) {
        // Clearing grounded here lets move() start the rise in this same frame. With a jump speed
        // of 4.5 and gravity of 15, the peak is about 0.68 m.
        grounded = false;
        jumping = true;
        velocity.y = jumpSpeed;
    }
    leanAmt = move_toward(leanAmt, takes_input ? in.lean() : 0.f, leanSpeed * dt);
    leanPos = leanAmt * leanDistance;

    update_stance(dt);
    move(dt, axes);
    // The body itself is excluded as a lean point, because this write would overwrite the position
    // move() has just set.
    if (Object* lp = leanPoint.get(); lp && lp != &object())
        lp->set_local_position({leanPos, headHeight, 0});
}

void FPSWalker::update_stance(float dt) {
    const float want = prone ? proneHeight : crouched ? crouchHeight : standingHeight;
    // Going from 2 m to 1.2 m at 4 m/s takes 0.2 s, while current_speed() changes as soon as the
    // stance does.
    capsuleHeight = dt > 0 ? move_toward(capsuleHeight, want, stanceSpeed * dt) : want;
    headHeight = std::max(capsuleHeight - headClearance, 0.f);
    if (CapsuleCollider* c = capsule.get()) {
        c->height = capsuleHeight;
        // The centre sits at half the height, so the capsule's bottom stays at the feet as it
        // shrinks.
        c->center = {c->center.x, capsuleHeight * 0.5f, c->center.z};
        c->settings_changed();
    }
}

void FPSWalker::move(float dt, const Vec2& axes) {
    Vec2 a = axes;
    const float len = std::sqrt(a.x * a.x + a.y * a.y);
    // Only input longer than 1 is scaled down: (1, 1) becomes about (0.71, 0.71), so diagonals are
    // no faster, while half an axis still walks at half speed.
    if (len > 1.f) a = {a.x / len, a.y / len};
    Object& body = object();
    const Vec3 wish =
        (flat_unit(body.right()) * a.x + flat_unit(body.forward()) * a.y) * current_speed();

    const Vec3 pos = body.position();
    // Taking airHeight off the body's height gives the surface point under the player, so the two
    // must stay in step wherever the position is set.
    const Vec3 ground_from{pos.x, pos.y - airHeight, pos.z};
    const Vec3 ground_to = ground_from + wish * dt;
    Vec3 ground = ground_to;
    NavMeshService& nav = host().service<NavMeshService>();
    // Without a mesh (a bare test room, a scene still without one) the player walks freely.
    if (NavPoint r = nav.move_along_surface(ground_from, ground_to); r.ok()) ground = r.position;

    if (!grounded) {
        velocity.y -= gravity * dt;
        const float before = airHeight;
        airHeight += velocity.y * dt;
        // Only descent counts, and the landing frame counts down to the surface: from 0.1 to -0.05
        // adds 0.1. Landing then clears the total, so readers see it only during the fall.
        if (velocity.y < 0) fallingDistance += before - std::max(airHeight, 0.f);
        if (airHeight <= 0) {
            airHeight = 0;
            grounded = true;
            jumping = false;
            velocity.y = 0;
            fallingDistance = 0;
        }
    }
    const Vec3 next{ground.x, ground.y + airHeight, ground.z};
    // The step is measured after the mesh has limited it, so pushing straight into a wall gives no
    // velocity. Height is left out, so a jump on the spot is not moving.
    const Vec3 step{next.x - pos.x, 0, next.z - pos.z};
    velocity.x = step.x / dt;
    velocity.z = step.z / dt;
    moving = length(step) > 1e-4f;
    body.set_position(next);
}

void FPSWalker::warp(const Vec3& position) {
    Vec3 at = position;
    if (NavPoint r = host().service<NavMeshService>().nearest_point(position, {1.f, 2.f, 1.f});
        r.ok())
        at = r.position;
    object().set_position(at);
    // A leftover airHeight would make the next move() look for the ground below the new position.
    airHeight = 0;
    grounded = true;
    jumping = false;
    fallingDistance = 0;
    velocity = {};
}

void FPSWalker::reflect(TypeBuilder<FPSWalker>& t) {
    t.field("capsule", &FPSWalker::capsule, "the body capsule")
        .field("leanPoint", &FPSWalker::leanPoint, "object moved to the leaning head")
        .field("mainObj", &FPSWalker::mainObj, "the parent the body belongs under (if any)")
        .field("leanCollider", &FPSWalker::leanCollider,
               "collider NPC sight meets of a leaning player; empty: the body capsule")
        .field("walkSpeed", &FPSWalker::walkSpeed, "metres per second")
        .field("sprintSpeed", &FPSWalker::sprintSpeed, "metres per second")
        .field("crouchSpeed", &FPSWalker::crouchSpeed, "metres per second")
        .field("proneSpeed", &FPSWalker::proneSpeed, "metres per second")
        .field("standingHeight", &FPSWalker::standingHeight, "capsule height standing")
        .field("crouchHeight", &FPSWalker::crouchHeight, "capsule height crouched")
        .field("proneHeight", &FPSWalker::proneHeight, "capsule height prone")
        .field("headClearance", &FPSWalker::headClearance, "capsule top minus eye height")
        .field("headDampTime", &FPSWalker::headDampTime, "seconds the view settles in")
        .field("stanceSpeed", &FPSWalker::stanceSpeed, "capsule height change per second")
        .field("leanDistance", &FPSWalker::leanDistance, "head offset at full lean")
        .field("leanSpeed", &FPSWalker::leanSpeed, "lean amount per second")
        .field("jumpSpeed", &FPSWalker::jumpSpeed, "upward speed at take-off")
        .field("gravity", &FPSWalker::gravity, "metres per second squared")
        .state("moving", &FPSWalker::moving, "moved this frame")
        .state("sprintActive", &FPSWalker::sprintActive, "sprinting")
        .state("crouched", &FPSWalker::crouched, "crouched")
        .state("prone", &FPSWalker::prone, "prone")
        .state("jumping", &FPSWalker::jumping, "in the air after a jump")
        .state("grounded", &FPSWalker::grounded, "feet on the surface")
        .state("swimming", &FPSWalker::swimming, "in water")
        .state("capsuleHeight", &FPSWalker::capsuleHeight, "body capsule height")
        .state("headHeight", &FPSWalker::headHeight, "wanted eye height above the feet")
        .state("leanAmt", &FPSWalker::leanAmt, "lean, -1 left .. 1 right")
        .state("leanPos", &FPSWalker::leanPos, "sideways head offset, metres")
        .state("inputX", &FPSWalker::inputX, "strafe input")
        .state("inputY", &FPSWalker::inputY, "forward input")
        .state("velocity", &FPSWalker::velocity, "metres per second")
        .state("airHeight", &FPSWalker::airHeight, "feet above the surface")
        .state("fallingDistance", &FPSWalker::fallingDistance, "fallen since the top")
        .state("dropTime", &FPSWalker::dropTime, "last let go of a carried object");
}

}  // namespace gw
