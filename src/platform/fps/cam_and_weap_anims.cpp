/*
 * Turns the walker's measured horizontal speed into a looping phase and derives the view's
 * position and angle offsets from that phase. The offsets are only stored, so another component
 * has to read and apply them.
 */
#include "platform/fps/cam_and_weap_anims.hpp"

#include <cmath>

#include "platform/fps/fps_walker.hpp"
#include "platform/host/host.hpp"
#include "platform/host/object.hpp"

namespace gw {

void CamAndWeapAnims::update() {
    const float dt = static_cast<float>(host().delta_time());
    if (dt <= 0) return;  // paused: the bob holds
    const FPSWalker* w = object().get_component_in_parent<FPSWalker>();
    // A stepLength of 0 counts as standing still, because the phase step below divides by it.
    // Resetting the phase makes the next walk start from a zero offset.
    if (!w || !w->moving || !w->grounded || stepLength <= 0) {
        bobPhase = 0;
        camPositionOffset = {};
        camAngleOffset = {};
        return;
    }
    const float speed = std::hypot(w->velocity.x, w->velocity.z);
    // The phase follows distance, not time: at 4 m/s and 1.6 m a cycle lasts 0.4 s.
    bobPhase = std::fmod(bobPhase + 2 * kPi * speed * dt / stepLength, 2 * kPi);
    const float s = std::sin(bobPhase), s2 = std::sin(2 * bobPhase);
    // Sideways once per cycle, up and down once per step.
    camPositionOffset = {positionBob.x * s, positionBob.y * s2};
    camAngleOffset = {angleBob.x * s, angleBob.y * s2, angleBob.z * s};
}

void CamAndWeapAnims::reflect(TypeBuilder<CamAndWeapAnims>& t) {
    t.field("stepLength", &CamAndWeapAnims::stepLength, "metres walked per bob cycle")
        .field("positionBob", &CamAndWeapAnims::positionBob, "position bob, metres (x, y)")
        .field("angleBob", &CamAndWeapAnims::angleBob, "angle bob (x, y, z)")
        .state("camPositionOffset", &CamAndWeapAnims::camPositionOffset, "position offsets")
        .state("camAngleOffset", &CamAndWeapAnims::camAngleOffset, "angle offsets")
        .state("bobPhase", &CamAndWeapAnims::bobPhase, "radians into the step cycle");
}

}  // namespace gw
