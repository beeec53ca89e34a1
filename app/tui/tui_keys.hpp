// What the terminal's keys can do, shared by the terminal front end and the bot that plays with
// its limits: the turn a side arrow gives, and how long a key counts as held. A terminal sends a
// key again while it is held (after a pause before the repeats start) and never says when it is
// let go, so a key counts as held until a little after its last repeat, and the first press
// covers the usual pause before repeats.
#pragma once

namespace gw::tui {

// Look input (yaw degrees at sensitivity 1) of one side-arrow key, and the most a frame spends.
inline constexpr float kTurnPerKey = 5.f;
inline constexpr float kTurnPerFrame = 10.f;
// Milliseconds a movement key counts as held after its first press, and after a repeat.
inline constexpr int kFirstHoldMs = 550;
inline constexpr int kRepeatHoldMs = 150;
// The same for the space bar (fire): a single press fires briefly.
inline constexpr int kFireFirstHoldMs = 120;
inline constexpr int kFireRepeatHoldMs = 150;

}  // namespace gw::tui
