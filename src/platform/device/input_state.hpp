// The player's input as the game reads it: movement axes, look deltas, lean, the scroll axis,
// the buttons (held, and pressed / released this frame) and the touch-controls cursor. Front ends
// and the scenario runner feed it with hold(); the game reads it during the frame.
//
// Frame protocol: whoever drives the frames calls begin_frame() right before each host.frame().
// A button counts as pressed for the one frame after it went down (even if it was let go again
// before that frame), and as released for the one frame after it went up.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/registry.hpp"

namespace gw {

enum class InputButton {
    Fire,
    Aim,
    Reload,
    Sprint,
    Crouch,
    Prone,
    Jump,
    Use,
    Grenade,
    Melee,
    CameraToggle,  // switches first / third person; held to orbit
};
inline constexpr std::size_t kInputButtonCount = 11;

enum class CursorLockMode { None, Locked, Confined };

// What to hold from now on; a member left empty keeps its value. Written with designated
// initialisers: input.hold({.move = Vec2{0, 1}, .fire = true}).
struct InputHold {
    std::optional<Vec2> move = {};  // [Limits: -1 <= x, y <= 1] x strafe (right +), y forward (+)
    std::optional<Vec2> look = {};  // degrees per frame: x yaw (right +), y pitch (up +)
    std::optional<bool> fire = {};
    std::optional<bool> aim = {};
    std::optional<bool> reload = {};
    std::optional<bool> sprint = {};
    std::optional<bool> crouch = {};
    std::optional<bool> prone = {};
    std::optional<bool> jump = {};
    std::optional<float> lean = {};    // [Limits: -1 <= lean <= 1] left -, right +
    std::optional<float> scroll = {};  // the "Mouse Scroll Wheel" axis, per frame
    std::optional<bool> camera = {};   // the camera toggle
    std::optional<bool> use = {};
    std::optional<bool> grenade = {};
    std::optional<bool> melee = {};
};

class InputState : public Service {
  public:
    explicit InputState(Host& host) : host_(host) {}

    // --- feeding (front ends, the scenario runner; any time between frames) ---
    // Values out of their limits are clamped.
    void hold(const InputHold& h);
    void hold(InputButton b, bool held);
    // The scenario runner's `input` step: {"move": [x, y], "look": [dx, dy], "fire": true,
    // "lean": -1, "scroll": 0.2, "camera": true, ...}. Returns an error message naming the key
    // at fault (nothing held then), or an empty string.
    std::string hold_json(const Json& j);
    // Lets go of everything (axes to 0, buttons up).
    void release_all();
    // Latches the presses and releases since the last call for the coming frame.
    void begin_frame();

    // --- reading (during the frame; values stay until changed) ---
    Vec2 move() const { return move_; }
    Vec2 look() const { return look_; }
    float lean() const { return lean_; }
    float scroll() const { return scroll_; }
    bool held(InputButton b) const { return held_[index(b)]; }
    bool pressed(InputButton b) const { return pressed_[index(b)]; }
    bool released(InputButton b) const { return released_[index(b)]; }
    // Axes by name: "Horizontal" / "Vertical" (move), "Mouse X" / "Mouse Y" (look),
    // "Mouse Scroll Wheel" (scroll). Another name reads 0 and logs an error once.
    float get_axis(std::string_view name) const;

    // --- touch-controls cursor ---
    CursorLockMode cursor_lock_state() const { return lock_; }
    bool cursor_visible() const { return cursor_visible_; }
    void set_cursor_lock_state(CursorLockMode m) { lock_ = m; }
    void set_cursor_visible(bool on) { cursor_visible_ = on; }

    static std::string_view button_name(InputButton b);

  private:
    static std::size_t index(InputButton b) { return static_cast<std::size_t>(b); }

    Host& host_;
    Vec2 move_{}, look_{};
    float lean_ = 0, scroll_ = 0;
    std::array<bool, kInputButtonCount> held_{}, pressed_{}, released_{};
    std::array<bool, kInputButtonCount> went_down_{}, went_up_{};
    CursorLockMode lock_ = CursorLockMode::None;
    bool cursor_visible_ = true;
    mutable std::vector<std::string> unknown_axes_;
};

}  // namespace gw
