// The bot's fight in a level or a story chapter, as a state machine. Every frame the bot looks
// (the nearest zombies, which of them is in sight) and the state follows from what it sees:
//   Resupply  out of rounds everywhere: pause, home, the store (not in a chapter: home would end
//             the story), fighting on as it would while the pause panel comes up
//   BackOff   hurt, and a zombie close: walk away from it, still aiming and shooting
//   Reload    the clip is empty (or half empty and nobody in sight): press reload, wait for it
//   Shoot     a zombie in sight and in range: turn onto it, pull the trigger once on it
//   Chase     a zombie in sight out of range, or none in sight after a full turn: walk to it
//   Command   nobody in sight and an ally close that has not been used: walk up to it, face it,
//             press use (once a fight: the ally follows)
//   Seek      nobody in sight: look around (after a second), or walk to a chapter's place
// Every state aims at the zombie in sight (or looks around) and walks to a chapter's place
// when there is one. Hostile NPCs count as zombies here; allies are never aimed at. The state
// changes only through Bot::enter.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/host/math.hpp"

namespace gw::autoplay {

enum class FightState { Seek, Chase, Shoot, Reload, BackOff, Resupply, Command };
std::string_view to_string(FightState s);

// One level or chapter on show: the state and what the states remember.
struct Fight {
    FightState state = FightState::Seek;
    // --- the level ---
    int level = -1;  // level index in level mode, chapter in story mode
    bool endless = false;
    bool story = false;
    bool outpost = false;  // the Outpost: free play with NPCs and the road's waves
    double started_at = 0;
    bool camera_tapped = false;  // the toggle went down at the start (--camera third)
    // --- what it has seen of the level's outcome ---
    int kills_seen = 0, money_seen = 0;
    int ad_coins_seen = 0;  // Totals::ad_coins at the last look: level coins paid by an ad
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
    // --- the NPCs on the player's side ---
    bool ally_done = false;   // the nearest ally was used, or there was none to use
    double use_since = -1;    // began going to it
    bool use_down = false;    // the use key is down (a press, then let go)
    double used_at = -100;    // the last press
    double followed_at = -1;  // an ally began to follow
    bool sent_to_gate = false;
    bool waves_down = false;
    double waves_checked_at = -100;
};

}  // namespace gw::autoplay
