// Desktop input into the game: keys, buttons and clicks end in the input service or in presses
// of the screen's own buttons; scripted presses go through what a player could press.
#include <gtest/gtest.h>

#include <memory>

#include "game_app.hpp"
#include "platform/device/input_state.hpp"
#include "platform/persist/data_folder.hpp"
#include "play/input_driver.hpp"
#include "play/play_actions.hpp"
#include "support/offline_net.hpp"

using namespace gw;
using namespace gw::play;

namespace {

// Fills in just the type and the key code; the rest of the event stays zero.
SDL_Event key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    return e;
}

// The position is fixed at (10, 20), which the press_at callback in the test checks, so a click
// must arrive there with its coordinates intact.
SDL_Event mouse(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = 10;
    e.button.y = 20;
    return e;
}

}  // namespace

TEST(InputDriver, KeysAndButtonsReachTheInputService) {
    Host host;
    InputState& input = host.service<InputState>();
    int pauses = 0, weapon = -1, presses = 0;
    // Captured by reference below, so the test can switch between a click that lands on a screen
    // button and one that does not.
    bool widget_under = true;
    InputDriver driver(input, nullptr,
                       {.press_at =
                            [&](int x, int y) {
                                EXPECT_EQ(x, 10);
                                EXPECT_EQ(y, 20);
                                ++presses;
                                return widget_under;
                            },
                        .pause_or_resume = [&] { ++pauses; },
                        .select_weapon = [&](int n) { weapon = n; },
                        .step_weapon = {},
                        .playing = [] { return true; }});
    for (SDL_Keycode k : {SDLK_w, SDLK_RIGHT, SDLK_r, SDLK_c, SDLK_e})
        driver.handle(key(k, true));
    driver.handle(key(SDLK_3, true));
    driver.handle(key(SDLK_ESCAPE, true));
    driver.handle(mouse(SDL_BUTTON_RIGHT, true));
    // Events go in through handle(); apply() and then begin_frame() follow, in that order, before
    // the test reads the service.
    driver.apply();
    input.begin_frame();
    EXPECT_EQ(input.move().x, 1.f);
    // W and the right arrow together give a full 1 on both axes: the diagonal is not shortened.
    EXPECT_EQ(input.move().y, 1.f);
    EXPECT_TRUE(input.held(InputButton::Reload));
    EXPECT_TRUE(input.held(InputButton::CameraToggle));
    EXPECT_TRUE(input.held(InputButton::Aim));
    EXPECT_EQ(input.lean(), 1.f);
    EXPECT_EQ(weapon, 2) << "key 3 is the third icon";
    EXPECT_EQ(pauses, 1);

    // A click on a screen button is a press, not a shot, and leaves the cursor free.
    driver.handle(mouse(SDL_BUTTON_LEFT, true));
    driver.apply();
    input.begin_frame();
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(input.held(InputButton::Fire));
    EXPECT_EQ(input.cursor_lock_state(), CursorLockMode::None);
    driver.handle(mouse(SDL_BUTTON_LEFT, false));

    // A click in the 3D view of a level locks the cursor and fires; letting go stops firing.
    widget_under = false;
    // The button went up in between, so this is a new press. This time press_at answers no, and
    // the click belongs to the game.
    driver.handle(mouse(SDL_BUTTON_LEFT, true));
    driver.apply();
    input.begin_frame();
    EXPECT_EQ(input.cursor_lock_state(), CursorLockMode::Locked);
    EXPECT_TRUE(input.held(InputButton::Fire));
    driver.handle(mouse(SDL_BUTTON_LEFT, false));
    // C, E and the right mouse button stay down, so the checks below look just at fire, reload and
    // sideways movement.
    for (SDL_Keycode k : {SDLK_w, SDLK_RIGHT, SDLK_r})
        driver.handle(key(k, false));
    driver.apply();
    input.begin_frame();
    EXPECT_FALSE(input.held(InputButton::Fire));
    EXPECT_FALSE(input.held(InputButton::Reload));
    EXPECT_EQ(input.move().x, 0.f);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // A quit request is passed to the caller as a false return.
    EXPECT_FALSE(driver.handle(quit));
}

TEST(PlayActions, ScriptedPressesGoThroughWhatAPlayerCanPress) {
    // Declared before the app and so destroyed after it: the folder object outlives the app that
    // was pointed at its path.
    RunDataFolder folder(std::nullopt, "gw-play-test-");
    persist::prepare_data_dir(folder.path());
    LaunchOptions lo;
    lo.data_dir = folder.path();
    lo.assets_dir = GW_ASSETS_DIR;
    GameApp app(lo);
    // Put in place before the first scene opens, so that whatever the scene starts already finds
    // it.
    test::offline_net(app.host());
    app.open_first_scene("HomeScreen");
    for (int i = 0; i < 3; ++i) {
        app.host().service<InputState>().begin_frame();
        app.host().frame();
    }
    Host& host = app.host();
    // The consent panel covers the menu: its play button cannot be pressed yet.
    EXPECT_NE(press_target(host, "Play_btn_click"), "");
    EXPECT_NE(press_target(host, "/Canvas/Menu/Buttons/PlayButton").find("covered by a panel"),
              std::string::npos);
    EXPECT_NE(press_target(host, "/Canvas/Nope").find("no object /Canvas/Nope"), std::string::npos);
    EXPECT_NE(press_target(host, "/Canvas/Background").find("no button"), std::string::npos);
    EXPECT_FALSE(press_pause_or_resume(host)) << "no pause button on the home screen";
    EXPECT_FALSE(select_weapon_icon(host, 0)) << "no weapon switcher on the home screen";
    // The panel's own button is not covered and can be pressed. This comes last, because the
    // checks above need the panel still open.
    EXPECT_EQ(press_target(host, "OnPPAgreeButtonClick"), "");
}
