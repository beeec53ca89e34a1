/*
 * Declares the play subcommand's options, checks scripted clicks and inputs while the command line
 * is parsed, and runs the window loop on the result. A frame drains the SDL events, makes the due
 * clicks, merges device and scripted input, advances the host once, then plays sound, draws, takes
 * due screenshots and swaps. Scripts are timed by the host's unscaled clock, not by real time, so
 * they fall on the same simulated moment however fast frames are drawn. The exit status gathers
 * failures that do not stop the loop.
 */
#include "play_command.hpp"

#include <SDL.h>
#include <CLI/CLI.hpp>
#include <algorithm>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "cli_checks.hpp"
#include "dev_overlay.hpp"
#include "frontend/scene_view.hpp"
#include "game_app.hpp"
#include "input_driver.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/device/input_state.hpp"
#include "platform/host/host.hpp"
#include "platform/persist/data_folder.hpp"
#include "play_actions.hpp"
#include "scene_painter.hpp"
#include "screenshot.hpp"
#include "sound_output.hpp"
#include "text_renderer.hpp"
#include "window.hpp"

namespace gw::play {

namespace {

using SteadyClock = std::chrono::steady_clock;

double ms_since(SteadyClock::time_point t) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - t).count();
}

}  // namespace

ScriptedClick parse_click(const std::string& text) {
    const auto at = text.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 == text.size())
        throw std::invalid_argument(
            "--click takes TARGET@SECONDS (an object path or an operation, "
            "then the unscaled time), got '" +
            text + "'");
    ScriptedClick c;
    c.target = text.substr(0, at);
    const std::string when = text.substr(at + 1);
    // stod stops quietly at the first character it cannot use, so the count it reports is compared
    // with the whole length: "2s" uses 1 of 2 characters and is refused.
    std::size_t used = 0;
    try {
        c.at = std::stod(when, &used);
    } catch (const std::logic_error&) {
        // stod's invalid_argument and out_of_range are both logic_errors. The time is not empty
        // here, so a count of 0 cannot match its length and the check below reports the failure.
        used = 0;
    }
    // The finite test is needed because stod accepts "inf" and "nan", and a comparison with 0
    // alone would let both through.
    if (used != when.size() || !std::isfinite(c.at) || c.at < 0)
        throw std::invalid_argument("--click " + text + ": '" + when +
                                    "' is not a time in seconds (0 or more)");
    return c;
}

ScriptedInput parse_input(const std::string& text) {
    // Same syntax as a click: the JSON before the last @, the time after it.
    const ScriptedClick c = parse_click(text);
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, which the
    // next line turns into the option's own message.
    const Json j = Json::parse(c.target, nullptr, false);
    if (j.is_discarded()) throw std::invalid_argument("--input " + text + ": not JSON");
    // A throwaway host lends its input service to check the object's contents, so a bad field is
    // reported at the command line rather than in the middle of a run.
    Host probe;
    const std::string why = probe.service<InputState>().hold_json(j);
    if (!why.empty()) throw std::invalid_argument("--input " + text + ": " + why);
    return {c.target, c.at};
}

// The callbacks and bound options keep a reference to `o`, so it must outlive the parsing of
// `cli`.
CLI::App* add_play_command(CLI::App& cli, PlayOptions& o) {
    auto* play = cli.add_subcommand(
        "play",
        "The game in a desktop window (SDL2 + OpenGL 3.3). Keys: WASD/arrows move, mouse look "
        "(click the 3D view to lock the cursor), left button fire, right aim, R reload, F use (an "
        "ally "
        "looked at), 1-9 the weapon switcher's n-th icon, C camera, Esc pause/resume, F1 developer "
        "overlay; a game "
        "controller and touches work too");
    play->add_option("--seed", o.seed, "Seed of the game's random source (default 1)")
        ->check(seed_check());
    play->add_option("--width", o.width, "Window width in pixels (default 1280)")
        ->check(CLI::Range(160, 16384));
    play->add_option("--height", o.height, "Window height in pixels (default 720)")
        ->check(CLI::Range(120, 16384));
    play->add_option_function<std::vector<std::string>>(
            "--screenshot",
            [&o](const std::vector<std::string>& v) {
                // Each occurrence gives a pair; CLI11 hands over all of them at once.
                for (std::size_t k = 0; k + 1 < v.size(); k += 2) {
                    std::size_t used = 0;
                    // Starting at -1 catches an empty time: stod throws, the count 0 equals the
                    // empty string's length, and only the t < 0 test is left to refuse it.
                    double t = -1;
                    try {
                        t = std::stod(v[k], &used);
                    } catch (const std::logic_error&) {
                        used = 0;
                    }
                    if (used != v[k].size() || !std::isfinite(t) || t < 0)
                        throw CLI::ValidationError(
                            "--screenshot", "'" + v[k] + "' is not a time in seconds (0 or more)");
                    if (v[k + 1].empty())
                        throw CLI::ValidationError("--screenshot", "no file name");
                    o.screenshots.push_back({t, v[k + 1]});
                }
            },
            "Save the first frame whose unscaled time is at least T seconds as FILE.png, and go "
            "on; may be given several times")
        ->expected(2)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name("T FILE.png");
    // o.frames stays unset unless the option is given, and the loop reads unset as no limit.
    play->add_option_function<long>(
            "--frames", [&o](long n) { o.frames = n; }, "Quit after N frames")
        ->check(CLI::PositiveNumber);
    // Extra arguments are off, so one --click takes one value and does not swallow the words after
    // it; repeated options arrive together in `v`.
    play->add_option_function<std::vector<std::string>>(
            "--click",
            [&o](const std::vector<std::string>& v) {
                for (const auto& s : v) {
                    try {
                        o.clicks.push_back(parse_click(s));
                    } catch (const std::invalid_argument& e) {
                        // Rethrown as CLI11's own error type, so that a malformed click is
                        // reported like any other bad option value.
                        throw CLI::ValidationError("--click", e.what());
                    }
                }
            },
            "Press a screen button at an unscaled time: TARGET@SECONDS, where TARGET is an object "
            "path (/Canvas/Menu/Buttons/PlayButton) or the operation a button is bound to "
            "(Play_btn_click); may be given several times")
        ->type_name("TARGET@T")
        ->allow_extra_args(false);
    play->add_option_function<std::vector<std::string>>(
            "--input",
            [&o](const std::vector<std::string>& v) {
                for (const auto& s : v) {
                    try {
                        o.inputs.push_back(parse_input(s));
                    } catch (const std::invalid_argument& e) {
                        throw CLI::ValidationError("--input", e.what());
                    }
                }
            },
            "Hold input from an unscaled time on, over the devices': JSON@SECONDS with the "
            "scenario input object, e.g. '{\"fire\": true, \"look\": [1, 0]}@8'; the next "
            "--input replaces it ('{}@T' lets go)")
        ->type_name("JSON@T")
        ->allow_extra_args(false);
    play->add_option_function<std::string>(
        "--data-dir", [&o](const std::string& d) { o.data_dir = d; },
        "Data folder (default: $XDG_DATA_HOME/gravewick)");
    play->add_flag("--log", o.echo_log, "Echo the engine log to standard error");
    play->add_flag("--overlay", o.overlay, "Show the developer overlay from the start (F1)");
    return play;
}

namespace {

// A window point (origin top left, window units) as a drawable pixel (origin bottom left).
Vec2 to_drawable(const Window& window, int x, int y) {
    // Window units and drawable pixels differ on high-density displays. With a 1280x720 window and
    // a 2560x1440 drawable, the point (100, 50) becomes (200, 1440 - 100) = (200, 1340). The max()
    // calls avoid a division by zero for a window without size.
    int ww = 0, wh = 0, fw = 0, fh = 0;
    SDL_GetWindowSize(window.sdl(), &ww, &wh);
    window.drawable_size(fw, fh);
    const float kx = static_cast<float>(fw) / static_cast<float>(std::max(ww, 1));
    const float ky = static_cast<float>(fh) / static_cast<float>(std::max(wh, 1));
    return {static_cast<float>(x) * kx, static_cast<float>(fh) - static_cast<float>(y) * ky};
}

// SDL's own state (its D-Bus connection among it) goes only with SDL_Quit.
struct SdlQuit {
    ~SdlQuit() { SDL_Quit(); }
};

}  // namespace

int run_play(const PlayOptions& o) {
    // Without a display SDL falls through to drivers that draw nowhere: a player would wait on
    // a window that never shows. A video driver chosen on purpose (SDL_VIDEODRIVER) is let be.
    auto unset = [](const char* name) {
        // A variable that is set but empty counts as unset.
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER")) {
        std::cerr << "gravewick play: no display (DISPLAY and WAYLAND_DISPLAY are not set); "
                     "run it on a desktop, under xvfb-run, or play in the terminal with "
                     "`gravewick tui`\n";
        return 2;
    }
    // Declared before everything that uses SDL: locals are destroyed in reverse order, so the
    // window, the overlay and the sound go first and SDL_Quit runs last, on the early return below
    // as well.
    SdlQuit sdl_quit;
    LaunchOptions launch;
    launch.assets_dir = o.assets_dir;
    launch.data_dir = o.data_dir ? *o.data_dir : persist::default_data_dir();
    launch.settings_file = o.settings_file;
    if (o.launch_notification) launch.launch = {{"notification", *o.launch_notification}};
    launch.seed = o.seed;
    launch.echo_log = o.echo_log;
    launch.keep_records = kLongRunRecords;
    GameApp app(launch);
    app.simulate_ad_networks(true);
    Host& host = app.host();
    InputState& input = host.service<InputState>();
    AudioService& audio = host.service<AudioService>();

    // Held by pointer so that it can be built inside the try block and still live until the end of
    // the function.
    std::unique_ptr<Window> window;
    try {
        window = std::make_unique<Window>(WindowSettings{.width = o.width, .height = o.height});
    } catch (const std::exception& e) {
        std::cerr << "gravewick play: " << e.what() << "\n";
        return 2;
    }
    TextRenderer text(GW_PLAY_FONT, GW_PLAY_FONT_BOLD);
    ScenePainter painter(text);
    // Takes the window's GL context, so the window has to exist first.
    DevOverlay overlay(window->sdl(), window->gl_context(), o.overlay);
    SoundOutput sound;
    if (!sound.available())
        std::cerr << "gravewick play: no sound (" << sound.why_silent() << ")\n";

    // The callbacks hold references to the window, the painter and the host, all declared earlier
    // and therefore still alive when the driver is destroyed.
    InputDriver driver(
        input, window->sdl(),
        InputTargets{
            .press_at = [&](int x, int y) { return painter.press_at(to_drawable(*window, x, y)); },
            .pause_or_resume = [&] { press_pause_or_resume(host); },
            .select_weapon = [&](int n) { select_weapon_icon(host, n); },
            .step_weapon = [&](int step) { step_weapon(host, step); },
            .playing = [&] { return !painter.wants_free_cursor(host); },
        });

    app.open_first_scene();
    // A copy, because each click is erased once it has been tried; what is left at the end was not
    // reached.
    std::vector<ScriptedClick> clicks = o.clicks;
    // Inputs are taken in the order given, without sorting. One given as @5 after one @8 waits
    // until 8, when both are applied in the same frame and the later one stays in force.
    std::size_t next_input = 0;
    std::optional<Json> held;  // the scripted input in force
    std::string scene_seen;
    Ref<Object> scene_marker;
    // Tells a marker that has been destroyed from one that was not found: both leave scene_marker
    // empty, but only the first means the scene was loaded again.
    bool scene_marker_set = false;
    // The screenshots still to take, earliest first (one frame may take several).
    std::vector<PlayOptions::Screenshot> shots = o.screenshots;
    // The stable sort keeps screenshots with equal times in the order given.
    std::stable_sort(shots.begin(), shots.end(),
                     [](const auto& a, const auto& b) { return a.at < b.at; });
    std::size_t next_shot = 0;
    const double step = host.fixed_step();
    auto next_tick = SteadyClock::now();
    OverlayStats stats;
    stats.vsync = window->vsync();
    long frames = 0;
    int status = 0;
    bool running = true;
    while (running) {
        const auto frame_start = SteadyClock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // The overlay sees events first, and what it takes does not reach the game. Key
            // presses of F1 are kept from the driver even when the overlay lets them pass.
            if (overlay.handle(e)) continue;
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1) continue;
            if (!driver.handle(e)) running = false;
        }

        // Scripted presses that became due, at the unscaled time the coming frame starts from.
        for (auto it = clicks.begin(); it != clicks.end();) {
            // The small margin absorbs rounding in the summed clock: at 1.9999999999 a click due
            // at 2 is made now, not a frame later. Inputs and screenshots use the same margin.
            if (host.clock().unscaled_time + 1e-9 < it->at) {
                ++it;
                continue;
            }
            const std::string why = press_target(host, it->target);
            if (!why.empty()) {
                // A script that clicks too early or on a hidden button says so and goes on, as
                // a player's missed tap does; the run's status is not the click's.
                std::cerr << "gravewick play: --click " << it->target << "@" << it->at << ": "
                          << why << "\n";
            } else {
                std::cout << "clicked " << it->target << " at " << host.clock().unscaled_time
                          << " s\n";
            }
            it = clicks.erase(it);
        }
        // A quit request leaves before another frame is simulated or drawn.
        if (!running) break;

        const auto update_start = SteadyClock::now();
        driver.apply();
        while (next_input < o.inputs.size() &&
               host.clock().unscaled_time + 1e-9 >= o.inputs[next_input].at) {
            // A new scripted input replaces the last one: let go of everything first.
            input.release_all();
            // Parsed without a guard, so a malformed string would throw out of the loop; inputs
            // must have passed parse_input().
            held = Json::parse(o.inputs[next_input].json);
            // An empty object ends the scripted hold, and the devices alone steer from this frame
            // on.
            if (held->empty()) held.reset();
            ++next_input;
        }
        // Repeated each frame after driver.apply() has written the device state, so that the
        // scripted values win, and before begin_frame(), so that the coming frame sees them.
        if (held) input.hold_json(*held);
        input.begin_frame();
        host.frame();
        stats.update_ms = ms_since(update_start);
        // A new screen: another scene name, or the same scene loaded again (its first object
        // is gone then).
        if (host.active_scene() != scene_seen || (scene_marker_set && !scene_marker)) {
            scene_seen = host.active_scene();
            scene_marker = {};
            for (Object* r : host.roots())
                if (!r->survives_scene_loads()) {
                    // Objects that survive scene loads are passed over, since they would still be
                    // there after a reload and could not reveal it.
                    scene_marker = Ref<Object>(r);
                    break;
                }
            // Stays false when no root qualifies; then only a change of scene name is noticed.
            scene_marker_set = static_cast<bool>(scene_marker);
            painter.new_screen();
            std::cout << "scene " << scene_seen << " at " << host.clock().unscaled_time << " s"
                      << std::endl;
        }
        sound.play_new(audio);

        const auto draw_start = SteadyClock::now();
        int fw = 0, fh = 0;
        // Read again each frame, so that drawing and screenshots follow a change of window size.
        window->drawable_size(fw, fh);
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        // The pointer counts only while the mouse is over the window and not in relative mode,
        // where its position means nothing for the buttons; otherwise the painter is told there is
        // none.
        const bool pointing = !SDL_GetRelativeMouseMode() &&
                              (SDL_GetWindowFlags(window->sdl()) & SDL_WINDOW_MOUSE_FOCUS) != 0;
        painter.set_pointer(pointing ? std::optional<Vec2>(to_drawable(*window, mx, my))
                                     : std::nullopt);
        painter.draw(host, fw, fh);
        // The cursor comes back whenever the screen just drawn wants it for its buttons (pause,
        // game over, a won level, another scene).
        if (input.cursor_lock_state() == CursorLockMode::Locked &&
            painter.wants_free_cursor(host)) {
            input.set_cursor_lock_state(CursorLockMode::None);
            input.set_cursor_visible(true);
        }
        // Taken before the overlay is drawn, so the overlay's own cost is not in the figure it
        // shows.
        stats.draw_ms = ms_since(draw_start);
        if (painter.shot_fired()) sound.play("gun_shot", 0.4, 0.8f, 1.f);
        stats.boxes = painter.boxes_drawn();
        stats.widgets = painter.widgets_drawn();
        stats.figures = painter.figures_drawn();
        stats.world = &painter.world_view();
        stats.has_view = painter.has_view();
        stats.view = painter.view_matrix();
        stats.projection = painter.projection();
        overlay.draw(host, stats);
        // Runs after the overlay and before the swap: the picture includes whatever the overlay
        // drew, and the back buffer's contents are no longer defined once swapped.
        while (next_shot < shots.size() &&
               host.clock().unscaled_time + 1e-9 >= shots[next_shot].at) {
            // The index moves on before the file is written, so a failed screenshot is reported
            // once and not tried again on the next frame.
            const auto& shot = shots[next_shot++];
            try {
                write_png(shot.file, read_framebuffer(fw, fh));
                std::cout << "screenshot " << shot.file.string() << " at "
                          << host.clock().unscaled_time << " s (" << fw << "x" << fh << ")\n";
                // What a player reads on the buttons of that screen, for the scripts to check.
                const std::vector<frontend::WidgetView> widgets = frontend::collect_widgets(host);
                std::cout << "buttons";
                // pressable() gives pointers into `widgets`, so subtracting its start yields the
                // index that face_of() needs.
                for (const frontend::WidgetView* w : frontend::pressable(widgets))
                    std::cout << " | "
                              << frontend::face_of(widgets,
                                                   static_cast<std::size_t>(w - widgets.data()))
                                     .label;
                std::cout << "\n";
            } catch (const std::exception& ex) {
                std::cerr << "gravewick play: " << ex.what() << "\n";
                // A failed write marks the run as failed but lets it go on to later screenshots.
                status = 1;
            }
        }
        window->swap();
        // Includes any wait inside swap(). The overlay was drawn before this point, so it shows
        // the previous frame's value.
        stats.frame_ms = ms_since(frame_start);

        // The count goes up after the swap, so --frames 1 shows exactly one frame.
        if (o.frames && ++frames >= *o.frames) running = false;
        // A run that only waited for its screenshots is over once the last is taken.
        if (!o.frames && !shots.empty() && next_shot >= shots.size() && clicks.empty() &&
            next_input >= o.inputs.size())
            running = false;
        // Without vsync keep to the host's step of real time.
        if (!window->vsync()) {
            // The deadline advances by whole steps instead of restarting from now, so oversleeping
            // does not add up. With a step of 20 ms, a frame that took 5 ms sleeps about 15. When
            // late by up to 250 ms, frames run without sleeping until they have caught up.
            next_tick += std::chrono::duration_cast<SteadyClock::duration>(
                std::chrono::duration<double>(step));
            const auto now = SteadyClock::now();
            if (next_tick > now)
                std::this_thread::sleep_until(next_tick);
            else if (now - next_tick > std::chrono::milliseconds(250))
                next_tick = now;  // far behind (a slow driver): do not try to catch up
        }
    }
    // Screenshots from next_shot on were not reached, through a quit or the frame limit; each is
    // named and makes the run fail.
    for (std::size_t k = next_shot; k < shots.size(); ++k) {
        std::cerr << "gravewick play: no screenshot " << shots[k].file.string()
                  << ": the run ended at " << host.clock().unscaled_time << " s, before "
                  << shots[k].at << " s\n";
        status = 1;
    }
    if (!clicks.empty() && status == 0)
        std::cerr << "gravewick play: " << clicks.size()
                  << " scripted click(s) not made before the end (first: " << clicks.front().target
                  << "@" << clicks.front().at << ")\n";
    return status;
}

}  // namespace gw::play
