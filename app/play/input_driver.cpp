/*
 * Turns SDL keyboard, mouse, touch and controller events into the game's InputState. handle()
 * passes button changes on at once, calls the targets for menu and weapon actions, and stores
 * directions, mouse motion and wheel steps in members. apply() joins these with the controller's
 * sticks and triggers, hands them over as one set and clears the motion. It is meant to follow the
 * frame's events, once per frame, since the stick turn is a fixed amount per call.
 */
#include "input_driver.hpp"

#include <algorithm>
#include <cmath>

namespace gw::play {

namespace {

float stick(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    // The axis runs from -32768 to 32767, so full left comes out just below -1 and needs the
    // clamp. A raw 4000 gives 0.12 and counts as rest; beyond the dead zone the value is not
    // rescaled.
    const float v = static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.f;
    // A small dead zone: resting sticks drift.
    return std::fabs(v) < 0.15f ? 0.f : std::clamp(v, -1.f, 1.f);
}

}  // namespace

InputDriver::InputDriver(InputState& input, SDL_Window* window, InputTargets targets)
    : input_(input), window_(window), targets_(std::move(targets)) {
    // The first controller that opens is kept and ends the search. If the subsystem fails to
    // start, pad_ stays null and keyboard and mouse work without it.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
            open_controller(i);
}

InputDriver::~InputDriver() {
    // The controller is closed while its subsystem is still running, and relative mode is ended so
    // the pointer is not left captured.
    if (pad_) SDL_GameControllerClose(pad_);
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputDriver::open_controller(int device_index) {
    // Joysticks that SDL has no controller mapping for are passed over. The argument is a device
    // index, not an instance id, and pad_ is null if opening fails.
    if (SDL_IsGameController(device_index)) pad_ = SDL_GameControllerOpen(device_index);
}

// Direction and lean keys only store whether they are down, so a repeat writes the same value
// again. Escape and the digits act once per press and therefore check for repeats.
void InputDriver::key(SDL_Keycode k, bool down, bool repeat) {
    switch (k) {
        case SDLK_w:
        case SDLK_UP:
            w_ = down;
            break;
        case SDLK_s:
        case SDLK_DOWN:
            s_ = down;
            break;
        case SDLK_a:
        case SDLK_LEFT:
            a_ = down;
            break;
        case SDLK_d:
        case SDLK_RIGHT:
            d_ = down;
            break;
        case SDLK_q:
            q_ = down;
            break;
        case SDLK_e:
            e_ = down;
            break;
        case SDLK_r:
            input_.hold(InputButton::Reload, down);
            break;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            input_.hold(InputButton::Sprint, down);
            break;
        case SDLK_SPACE:
            input_.hold(InputButton::Jump, down);
            break;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            input_.hold(InputButton::Crouch, down);
            break;
        case SDLK_c:
            input_.hold(InputButton::CameraToggle, down);
            break;
        case SDLK_f:
            input_.hold(InputButton::Use, down);
            break;
        case SDLK_ESCAPE:
            if (down && !repeat && targets_.pause_or_resume) targets_.pause_or_resume();
            break;
        default:
            // The digit keycodes are consecutive, so key 1 selects index 0 and key 9 selects index
            // 8. Zero does nothing.
            if (down && !repeat && k >= SDLK_1 && k <= SDLK_9 && targets_.select_weapon)
                targets_.select_weapon(static_cast<int>(k - SDLK_1));
            break;
    }
}

bool InputDriver::handle(const SDL_Event& ev) {
    switch (ev.type) {
        // The one event that returns false, which tells the caller to stop.
        case SDL_QUIT:
            return false;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(ev.key.keysym.sym, ev.type == SDL_KEYDOWN, ev.key.repeat != 0);
            break;
        case SDL_MOUSEMOTION:
            // Motion counts only while the mouse is captured, so moving a free pointer over a menu
            // does not turn the view. Several events in one frame add up.
            if (relative_) {
                mouse_dx_ += static_cast<float>(ev.motion.xrel);
                mouse_dy_ += static_cast<float>(ev.motion.yrel);
            }
            break;
        case SDL_MOUSEWHEEL:
            wheel_ += static_cast<float>(ev.wheel.y) * 0.1f;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can also report a touch as a mouse click; without this test one tap would call
            // press_at twice.
            if (ev.button.which == SDL_TOUCH_MOUSEID) break;  // touches come as finger events
            const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            if (ev.button.button == SDL_BUTTON_RIGHT) mouse_aim_ = down;
            if (ev.button.button != SDL_BUTTON_LEFT) break;
            // A release clears the trigger whatever the press did, so firing cannot stick if the
            // cursor lock changed in between.
            if (!down) {
                mouse_fire_ = false;
                break;
            }
            // Order matters: a captured mouse fires, a free one is offered to the screen buttons
            // first, and only a click they refuse during play captures the cursor.
            if (relative_) {
                mouse_fire_ = true;  // locked: the button is the trigger
            } else if (targets_.press_at && targets_.press_at(ev.button.x, ev.button.y)) {
                // a screen button took it
            } else if (targets_.playing && targets_.playing()) {
                input_.set_cursor_lock_state(CursorLockMode::Locked);
                input_.set_cursor_visible(false);
                // The capturing click also fires. relative_ is still false here; the next apply()
                // switches it on and keeps the trigger, because it clears that only when the lock
                // is lost.
                mouse_fire_ = true;
            }
            break;
        }
        case SDL_FINGERDOWN:
            if (targets_.press_at) {
                // Finger positions are fractions of the window, while press_at takes window
                // coordinates as the mouse gives them: 0.5 across a width of 1280 becomes 640.
                int w = 0, h = 0;
                SDL_GetWindowSize(window_, &w, &h);
                targets_.press_at(static_cast<int>(ev.tfinger.x * static_cast<float>(w)),
                                  static_cast<int>(ev.tfinger.y * static_cast<float>(h)));
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // A controller already open stays in use. For this event, which is a device index, as
            // open_controller() expects.
            if (!pad_) open_controller(ev.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // For a removal, which is an instance id instead, so it is compared with the open
            // controller's own id. Unplugging another one changes nothing, and a null pad_ lets a
            // later one be opened.
            if (pad_ &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == ev.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
            switch (ev.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_X:
                    input_.hold(InputButton::Reload, down);
                    break;
                case SDL_CONTROLLER_BUTTON_A:
                    input_.hold(InputButton::Jump, down);
                    break;
                case SDL_CONTROLLER_BUTTON_B:
                    input_.hold(InputButton::Crouch, down);
                    break;
                case SDL_CONTROLLER_BUTTON_Y:
                    input_.hold(InputButton::CameraToggle, down);
                    break;
                case SDL_CONTROLLER_BUTTON_LEFTSTICK:
                    input_.hold(InputButton::Sprint, down);
                    break;
                case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
                    input_.hold(InputButton::Use, down);
                    break;
                case SDL_CONTROLLER_BUTTON_START:
                    // Pause and the weapon steps act on the press alone; acting on the release as
                    // well would run them twice.
                    if (down && targets_.pause_or_resume) targets_.pause_or_resume();
                    break;
                case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
                    if (down && targets_.step_weapon) targets_.step_weapon(-1);
                    break;
                case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
                    if (down && targets_.step_weapon) targets_.step_weapon(1);
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
    return true;
}

void InputDriver::apply() {
    const bool locked = input_.cursor_lock_state() == CursorLockMode::Locked;
    // Relative mode follows the lock state, whoever changed it; Confined counts as not locked.
    // Motion gathered before the switch is dropped so the view does not jump, and losing the lock
    // lets go of the trigger.
    if (locked != relative_) {
        SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
        relative_ = locked;
        mouse_dx_ = mouse_dy_ = 0;
        if (!locked) mouse_fire_ = false;
    }
    // Opposite keys cancel out: A and D together give 0. W and D give (1, 1), which is not
    // shortened to length 1 here.
    Vec2 move{static_cast<float>(d_) - static_cast<float>(a_),
              static_cast<float>(w_) - static_cast<float>(s_)};
    // SDL counts y downwards, so the sign is turned to make an upward mouse movement a positive
    // look.
    Vec2 look{mouse_dx_ * kMouseDegreesPerPixel, -mouse_dy_ * kMouseDegreesPerPixel};
    bool fire = mouse_fire_, aim = mouse_aim_;
    if (pad_) {
        const float mx = stick(pad_, SDL_CONTROLLER_AXIS_LEFTX),
                    my = stick(pad_, SDL_CONTROLLER_AXIS_LEFTY);
        // A stick outside its dead zone replaces the keys instead of adding to them, which keeps
        // each axis within -1..1.
        if (mx != 0 || my != 0) move = {mx, -my};
        // Unlike movement, looking adds the stick to the mouse, so both can turn the view in the
        // same frame.
        look.x += stick(pad_, SDL_CONTROLLER_AXIS_RIGHTX) * kStickDegreesPerFrame;
        look.y -= stick(pad_, SDL_CONTROLLER_AXIS_RIGHTY) * kStickDegreesPerFrame;
        // The triggers are analogue: a raw 9000 gives 0.27 and does not fire, 10000 gives 0.31 and
        // does.
        fire = fire || stick(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.3f;
        aim = aim || stick(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.3f;
    }
    input_.hold({.move = move,
                 .look = look,
                 .fire = fire,
                 .aim = aim,
                 .lean = static_cast<float>(e_) - static_cast<float>(q_),
                 .scroll = wheel_});
    // Motion and wheel are spent once handed over; left in place, they would keep turning the
    // view. Held keys and buttons stay until their release event.
    mouse_dx_ = mouse_dy_ = wheel_ = 0;
}

}  // namespace gw::play
