/*
 * Each update moves two held-gun offsets towards a clamped target opposite to the look input, so
 * the gun trails the turn and drifts back to zero once the look stops.
 */
#include "platform/fps/gun_sway.hpp"

#include <algorithm>

#include "platform/device/input_state.hpp"
#include "platform/host/host.hpp"

namespace gw {

void GunSway::update() {
    const float dt = static_cast<float>(host().delta_time());
    if (dt <= 0) return;
    const Vec2 look = host().service<InputState>().look();
    const float lim = swayLimit;
    // Capped at 1 so a long frame lands on the target instead of passing it: at speed 6, 0.02 s
    // closes 0.12 of the gap, and 0.5 s closes all of it.
    const float f = std::clamp(swaySpeed * dt, 0.f, 1.f);
    sideOffset += (std::clamp(-look.x * swayAmount, -lim, lim) - sideOffset) * f;
    raiseOffset += (std::clamp(-look.y * swayAmount, -lim, lim) - raiseOffset) * f;
}

void GunSway::reflect(TypeBuilder<GunSway>& t) {
    t.field("swayAmount", &GunSway::swayAmount, "metres per look degree")
        .field("swayLimit", &GunSway::swayLimit, "largest offset, metres")
        .field("swaySpeed", &GunSway::swaySpeed, "rate the offsets follow the look")
        .state("sideOffset", &GunSway::sideOffset, "offset to the side, metres")
        .state("raiseOffset", &GunSway::raiseOffset, "offset upwards, metres");
}

}  // namespace gw
