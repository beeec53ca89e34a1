// Desktop input into the game's input service: keyboard, mouse (look while the service's cursor
// lock says so, clicks on the screen's buttons otherwise), a game controller through SDL's
// game-controller API, and touches. Everything ends in InputState::hold() or a button's click;
// the front end decides nothing the game decides.
//
//   WASD / arrows  move            mouse        look (cursor locked)
//   left button    fire / press    right button aim
//   R reload   Shift sprint   Space jump   Ctrl crouch   Q / E lean   wheel scroll
//   C camera toggle (held: orbit)   1-9 the weapon switcher's n-th icon   Esc pause / resume
//   controller: sticks move / look, RT fire, LT aim, X reload, A jump, B crouch, Y camera,
//               LB / RB previous / next weapon, Start pause / resume
#pragma once

#include <SDL.h>

#include <functional>

#include "platform/device/input_state.hpp"

namespace gw::play {

// What the window offers the driver: where a canvas point lies and the presses it can make.
struct InputTargets {
    // A press at a window pixel (origin top left): true when it hit a screen button or toggle.
    std::function<bool(int x, int y)> press_at;
    // Esc / Start: the pause or the resume button.
    std::function<void()> pause_or_resume;
    // 1-9: the switcher's n-th icon (0-based); -1 / +1: previous / next.
    std::function<void(int n)> select_weapon;
    std::function<void(int step)> step_weapon;
    // Whether a first-person player is playing (a click in the view then locks the cursor and
    // fires); false on menus, on panels and when dead.
    std::function<bool()> playing;
};

class InputDriver {
  public:
    InputDriver(InputState& input, SDL_Window* window, InputTargets targets);
    ~InputDriver();
    InputDriver(const InputDriver&) = delete;
    InputDriver& operator=(const InputDriver&) = delete;

    // One SDL event. Returns false for a quit request.
    bool handle(const SDL_Event& e);
    // Right before begin_frame(): hands this frame's axes and buttons to the input service and
    // puts the mouse in relative mode when the cursor is locked.
    void apply();

    static constexpr float kMouseDegreesPerPixel = 0.12f;
    static constexpr float kStickDegreesPerFrame = 2.5f;

  private:
    void open_controller(int device_index);
    void key(SDL_Keycode k, bool down, bool repeat);

    InputState& input_;
    SDL_Window* window_;
    InputTargets targets_;
    SDL_GameController* pad_ = nullptr;
    float mouse_dx_ = 0, mouse_dy_ = 0, wheel_ = 0;
    bool w_ = false, a_ = false, s_ = false, d_ = false, q_ = false, e_ = false;
    bool mouse_fire_ = false, mouse_aim_ = false;
    bool relative_ = false;
};

}  // namespace gw::play
