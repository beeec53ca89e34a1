// The presses the desktop keys stand for, made on the screen's own buttons (never by calling
// the game directly): Esc is the pause or the resume button, 1-9 step the weapon switcher's
// buttons to its n-th icon, a scripted click presses a button by object path or by the
// operation it is bound to.
#pragma once

#include <string>
#include <string_view>

namespace gw {
class Host;
}

namespace gw::play {

// Presses the scripted target as a player would (through the shared scene view: a button under a
// panel cannot be pressed): an object path ("/Canvas/...": the button or toggle on that object)
// or an operation a pressable button is bound to. Returns an empty string when the press ran,
// else why not.
std::string press_target(Host& host, const std::string& target);

// Esc: the resume button when one is clickable (the pause panel is up), else the pause button.
// Returns true when one was pressed.
bool press_pause_or_resume(Host& host);

// 1-9: presses the switcher's next / previous button until its n-th icon (0-based) is selected,
// the shorter way round. False when there is no switcher, no such icon or no buttons to press.
bool select_weapon_icon(Host& host, int n);
// LB / RB: the switcher's previous (-1) or next (+1) button.
bool step_weapon(Host& host, int step);

}  // namespace gw::play
