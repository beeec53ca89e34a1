/*
 * Holds the current axes and buttons and turns button changes into one-frame presses and releases.
 * Feeding calls end in hold(InputButton, bool), which updates held_ and marks the change in
 * went_down_ or went_up_; begin_frame() then moves those marks to pressed_ and released_, which
 * the game reads. One table ties each button to its scenario name and its InputHold member, so the
 * loops here need no case per button.
 */
#include "platform/device/input_state.hpp"

#include <algorithm>
#include <cmath>

namespace gw {

namespace {

struct ButtonKey {
    const char* key;  // the scenario's name
    InputButton button;
    // Pointer to the InputHold member for this button, read as h.*member.
    std::optional<bool> InputHold::*member;
};
constexpr ButtonKey kButtons[] = {
    {"fire", InputButton::Fire, &InputHold::fire},
    {"aim", InputButton::Aim, &InputHold::aim},
    {"reload", InputButton::Reload, &InputHold::reload},
    {"sprint", InputButton::Sprint, &InputHold::sprint},
    {"crouch", InputButton::Crouch, &InputHold::crouch},
    {"prone", InputButton::Prone, &InputHold::prone},
    {"jump", InputButton::Jump, &InputHold::jump},
    {"use", InputButton::Use, &InputHold::use},
    {"grenade", InputButton::Grenade, &InputHold::grenade},
    {"melee", InputButton::Melee, &InputHold::melee},
    {"camera", InputButton::CameraToggle, &InputHold::camera},
};
// Stops the build when the table and the button count differ in size, though not when a row is
// repeated.
static_assert(std::size(kButtons) == kInputButtonCount);

float clamp_unit(float v) {
    // NaN and infinities read as 0, not as a limit; clamp alone would turn infinity into 1.
    return std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f;
}
float finite(float v) {
    return std::isfinite(v) ? v : 0.f;
}

}  // namespace

std::string_view InputState::button_name(InputButton b) {
    for (const ButtonKey& k : kButtons)
        if (k.button == b) return k.key;
    return "?";
}

void InputState::hold(InputButton b, bool on) {
    std::size_t i = index(b);
    // Only a change of state leaves a mark, so holding a button that is already down makes no
    // second press. Down and up between two frames sets both marks, and the next frame sees
    // pressed and released together with held false.
    if (on && !held_[i]) went_down_[i] = true;
    if (!on && held_[i]) went_up_[i] = true;
    held_[i] = on;
}

void InputState::hold(const InputHold& h) {
    if (h.move) move_ = {clamp_unit(h.move->x), clamp_unit(h.move->y)};
    if (h.look) look_ = {finite(h.look->x), finite(h.look->y)};
    if (h.lean) lean_ = clamp_unit(*h.lean);
    if (h.scroll) scroll_ = finite(*h.scroll);
    for (const ButtonKey& k : kButtons)
        if (const std::optional<bool>& v = h.*k.member) hold(k.button, *v);
}

std::string InputState::hold_json(const Json& j) {
    if (!j.is_object()) return "input takes an object";
    // Collected first and applied after the loop, so a bad key late in the object leaves nothing
    // held.
    InputHold h;
    for (auto& [key, v] : j.items()) {
        if (key == "move" || key == "look") {
            if (!(v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()))
                return key + " takes [x, y]";
            (key == "move" ? h.move : h.look) = Vec2{v[0].get<float>(), v[1].get<float>()};
        } else if (key == "lean" || key == "scroll") {
            if (!v.is_number()) return key + " takes a number";
            float f = v.get<float>();
            // A lean of 1.5 is an error here, while a move beyond the limits passes and is clamped
            // by hold().
            if (key == "lean" && std::fabs(f) > 1) return "lean is from -1 to 1";
            (key == "lean" ? h.lean : h.scroll) = f;
        } else {
            const ButtonKey* b = nullptr;
            for (const ButtonKey& k : kButtons)
                if (key == k.key) b = &k;
            if (!b) return "unknown input '" + key + "'";
            if (!v.is_boolean()) return key + " takes true or false";
            h.*(b->member) = v.get<bool>();
        }
    }
    hold(h);
    return {};
}

void InputState::release_all() {
    move_ = look_ = {};
    lean_ = scroll_ = 0;
    // Goes through hold() so that buttons which were down also count as released in the next
    // frame.
    for (const ButtonKey& k : kButtons)
        hold(k.button, false);
}

void InputState::begin_frame() {
    // Copy first, then clear: each mark reaches exactly one frame. A second call before the frame
    // runs would replace the presses with an empty set.
    pressed_ = went_down_;
    released_ = went_up_;
    went_down_.fill(false);
    went_up_.fill(false);
}

float InputState::get_axis(std::string_view name) const {
    if (name == "Horizontal") return move_.x;
    if (name == "Vertical") return move_.y;
    if (name == "Mouse X") return look_.x;
    if (name == "Mouse Y") return look_.y;
    if (name == "Mouse Scroll Wheel") return scroll_;
    // Remembers each unknown name so that a read repeated every frame logs once; the list is
    // mutable because reading an axis is const.
    if (std::find(unknown_axes_.begin(), unknown_axes_.end(), name) == unknown_axes_.end()) {
        unknown_axes_.emplace_back(name);
        host_.log().error("input axis '" + std::string(name) + "' does not exist");
    }
    return 0;
}

}  // namespace gw
