// The bot's fight in a level or a story chapter, as a state machine. Every frame the bot looks
// (the nearest zombies, which of them is in sight) and the state follows from what it sees:
//   Resupply  out of rounds everywhere: pause, home, the store (not in a chapter: home would end
//             the story), fighting on as it would while the pause panel comes up
//   BackOff   hurt, and a zombie close: walk away from it, still aiming and shooting
//   Reload    the clip is empty (or half empty and nobody in sight): press reload, wait for it
//   Shoot     a zombie in sight and in range: turn onto it, pull the trigger once on it
//   Chase     a zombie in sight out of range, or none in sight after a full turn: walk to it
//   Seek      nobody in sight: look around (after a second), or walk to a chapter's place
// Every state aims at the zombie in sight (or looks around) and walks to a chapter's place
// when there is one. The state changes only through Bot::enter.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/host/math.hpp"

namespace gw::autoplay {

enum class FightState { Seek, Chase, Shoot, Reload, BackOff, Resupply };
std::string_view to_string(FightState s);

// One level or chapter on show: the state and what the states remember.
struct Fight {
    FightState state = FightState::Seek;
    // --- the level ---
    int level = -1;  // level index in level mode, chapter in story mode
    bool endless = false;
    bool story = false;
    double started_at = 0;
    bool camera_tapped = false;  // the toggle went down at the start (--camera third)
    // --- what it has seen of the level's outcome ---
    int kills_seen = 0, money_seen = 0;
    bool won = false, dead = false, head_shot_on = false;
    double ended_at = 0;
    // --- looking ---
    double last_seen_at = -100;  // a zombie was last in sight
    float scanned = 0;           // degrees turned looking for a zombie since the last one seen
    // --- walking: the path to where it goes, looked up twice a second ---
    double path_at = -100;
    std::array<Vec3, 32> corners{};
    std::size_t corner_count = 0;
    // --- the weapon ---
    bool reload_down = false;  // a press, then let go
    int switch_taps = 0;
    double next_switch_at = 0;
    bool out_of_ammo = false;
};

}  // namespace gw::autoplay
