// The low-poly figures of the 3D view (zombies, NPCs, the player's body): a handful of boxes
// posed from the animation state. Pure maths, no GL: the renderer turns the parts into boxes.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/host/math.hpp"

namespace gw::play {

enum class Motion { Idle, Walk, Run, Attack, Hit, Die };

// The animation state a figure shows, read from its animator's state name ("Walk", "attack",
// "Zombie_Die", ...): the first of die/dead, attack, hit/damage, run, walk/move/chase found in it,
// case-insensitive; anything else is Idle.
Motion motion_from_state(std::string_view state);

struct FigureLook {
    Color skin{0.45f, 0.6f, 0.4f, 1};
    Color shirt{0.35f, 0.3f, 0.25f, 1};
    Color pants{0.2f, 0.22f, 0.3f, 1};
    float height = 1.8f;
    bool zombie = true;  // arms reach forward
};

// One box of a posed figure, in the figure's own space: feet at the origin, +z forward, y up.
struct BodyPart {
    Vec3 centre;
    Quat rotation;
    Vec3 size;
    Color colour;
};
inline constexpr std::size_t kBodyParts = 7;  // hips, torso, head, two arms, two legs
using Pose = std::array<BodyPart, kBodyParts>;

// `time` runs the cycles (seconds into the state); `progress` is how far a Die has gone (0..1,
// then it stays lying down).
Pose pose_figure(Motion motion, float time, float progress, const FigureLook& look);

}  // namespace gw::play
