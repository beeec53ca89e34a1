/*
 * Adds the `tui` command and plays the game in a terminal. run_tui opens the terminal, launches
 * the game and paces TuiRun::tick until a signal, the quit key or the frame limit ends the loop. A
 * tick turns waiting keys into input, runs one host frame and draws it. Drawing also collects the
 * widgets, world and ads that the next tick's keys act on, so keys always refer to the screen the
 * player last saw. Held buttons are imitated with time windows that each key press opens or
 * extends.
 */
#include "tui_command.hpp"

#include <CLI/CLI.hpp>

#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "cli_checks.hpp"
#include "frontend/scene_view.hpp"
#include "game_app.hpp"
#include "platform/device/input_state.hpp"
#include "platform/fps/fps_hooks.hpp"
#include "platform/host/object.hpp"
#include "platform/persist/data_folder.hpp"
#include "tui_keys.hpp"
#include "tui_terminal.hpp"
#include "tui_view.hpp"

namespace fs = std::filesystem;

namespace gw::tui {

// The options write straight into o when the command line is parsed, so o must live until then.
// Options with a callback leave their field empty unless given, which run_tui relies on for its
// fallbacks.
CLI::App* add_tui_command(CLI::App& cli, TuiOptions& o) {
    auto* cmd = cli.add_subcommand("tui", "Play the game in the terminal");
    cmd->add_option_function<std::string>(
        "--data-dir", [&o](const std::string& p) { o.data_dir = fs::path(p); },
        "Data folder (default: the player's, $XDG_DATA_HOME/gravewick)");
    cmd->add_option("--seed", o.seed, "Seed of the game's random source (default 1)")
        ->check(seed_check());
    // The lower bound also keeps run_tui from dividing by zero when it works out the frame time.
    cmd->add_option("--fps", o.fps, "Frames per second (default 30)")->check(CLI::Range(1, 240));
    cmd->add_option_function<long>(
           "--frames", [&o](long n) { o.frames = n; }, "Quit after this many frames")
        ->check(CLI::Range(1L, 1000000000L));
    return cmd;
}

namespace {

constexpr const char* kNothingToPress = "nothing to press on this screen";

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t g_stop = 0;
// Only sets the flag; the loop in run_tui sees it between ticks and leaves by its normal path.
void on_signal(int) {
    g_stop = 1;
}

// Keys stand for held buttons (tui_keys.hpp).
struct HeldKey {
    Clock::time_point until{};
    bool repeating = false;
    void hit(Clock::time_point now) {
        // Must read the old window before the next line replaces it. If the first hold were 500
        // ms, a press at 0 would hold until 500, and one at 400 would count as a repeat and hold
        // until 400 + kRepeatHoldMs.
        repeating = now < until;
        until = now + std::chrono::milliseconds(repeating ? kRepeatHoldMs : kFirstHoldMs);
    }
    bool held(Clock::time_point now) const { return now < until; }
};

class TuiRun {
  public:
    TuiRun(Host& host, const Glyphs& glyphs) : host_(host), glyphs_(glyphs) {}

    // One tick: keys, one frame of the host, the picture. False once the player quits.
    bool tick(Terminal& terminal) {
        // One instant serves the whole tick, so keys, holds and the status line agree on the time.
        const auto now = Clock::now();
        while (std::optional<KeyPress> k = terminal.next_key())
            if (!key(*k, now)) return false;
        // The order matters: input is handed over before the frame that uses it, and drawing comes
        // last so that it shows that frame's result.
        feed_input(now);
        host_.service<InputState>().begin_frame();
        host_.frame();
        draw(terminal, now);
        return true;
    }

  private:
    // Answers from the world collected by the last draw.
    bool in_level() const { return world_.player.present; }

    bool key(KeyPress k, Clock::time_point now) {
        switch (k.key) {
            case Key::Up:
                select(-1);
                return true;
            case Key::Down:
                select(+1);
                return true;
            // In a level the side arrows turn; on a menu they walk the list too.
            case Key::Left:
                if (in_level())
                    turn_ -= kTurnPerKey;
                else
                    select(-1);
                return true;
            case Key::Right:
                if (in_level())
                    turn_ += kTurnPerKey;
                else
                    select(+1);
                return true;
            case Key::Enter:
                // An ad card takes Enter even when it refuses to close, so no button beneath it is
                // pressed.
                if (ads_.card) {
                    if (!frontend::close_ad(host_)) say("the ad is still playing");
                    return true;
                }
                press_selected();
                return true;
            // Nothing to do here, as draw takes the terminal's size anew each tick.
            case Key::Resize:
                return true;
            case Key::Char:
                break;
        }
        switch (k.ch) {
            case 'q':
            case 'Q':
                return false;
            case 'w':
            case 'W':
                forward_.hit(now);
                break;
            case 's':
            case 'S':
                back_.hit(now);
                break;
            case 'a':
            case 'A':
                left_.hit(now);
                break;
            case 'd':
            case 'D':
                right_.hit(now);
                break;
            case ' ':
                // Fire has hold times of its own, so it sets the window directly instead of
                // calling hit.
                fire_.until = now + std::chrono::milliseconds(fire_.held(now) ? kFireRepeatHoldMs
                                                                              : kFireFirstHoldMs);
                break;
            case 'r':
            case 'R':
                reload_ = true;
                break;
            case 'c':
            case 'C':
                // A tap of the camera toggle: a terminal cannot tell how long a key is held.
                camera_until_ = now + std::chrono::milliseconds(100);
                break;
            case 'f':
            case 'F':
                // Use: a tap, as the camera toggle; an ally looked at within reach takes orders.
                use_until_ = now + std::chrono::milliseconds(100);
                break;
            case 'p':
            case 'P':
                pause();
                break;
            default:
                break;
        }
        return true;
    }

    void feed_input(Clock::time_point now) {
        // Turning: each arrow key turns the view a few degrees, spread over the next frames.
        const float turn = std::clamp(turn_, -kTurnPerFrame, kTurnPerFrame);
        // What exceeds the frame's limit stays for later frames: with a limit of 3, a pending 8
        // turns by 3, 3 and 2.
        turn_ -= turn;
        // Opposite keys held together cancel to 0.
        const float x = (right_.held(now) ? 1.f : 0.f) - (left_.held(now) ? 1.f : 0.f);
        const float y = (forward_.held(now) ? 1.f : 0.f) - (back_.held(now) ? 1.f : 0.f);
        host_.service<InputState>().hold({.move = Vec2{x, y},
                                          .look = Vec2{turn, 0},
                                          .fire = fire_.held(now),
                                          .reload = reload_,
                                          .camera = now < camera_until_,
                                          .use = now < use_until_});
        // Cleared once handed over, so one press asks for a reload in a single frame.
        reload_ = false;
    }

    void select(int step) {
        const int n = static_cast<int>(buttons_.size());
        if (n == 0) return;
        // With nothing selected, either direction picks the first entry. Otherwise the list wraps;
        // the added n is for the negative remainder. Going up from 0 in a list of 4 gives -1 % 4 =
        // -1, then (-1 + 4) % 4 = 3.
        selected_ = ((selected_ < 0 ? 0 : selected_ + step) % n + n) % n;
        selected_object_ =
            Ref<Object>(buttons_[static_cast<std::size_t>(selected_)].widget->object);
    }

    void press_selected() {
        // Also catches the -1 that draw sets when the list is empty.
        if (selected_ < 0 || selected_ >= static_cast<int>(buttons_.size())) {
            say(kNothingToPress);
            return;
        }
        const ListEntry& e = buttons_[static_cast<std::size_t>(selected_)];
        // An entry that cannot be pressed shows its own label as the status message.
        if (!e.pressable) {
            say(e.label);
            return;
        }
        if (std::string why = frontend::press(*e.widget); !why.empty()) say(e.label + ": " + why);
    }

    void pause() {
        // Resume is looked for first, so the same key leaves the pause screen even if a pause
        // button is still listed. The first match ends the search, whether or not its press
        // succeeds.
        for (const char* op : {"Resume_btn_click", "Pause_btn_click"})
            if (const frontend::WidgetView* w = frontend::bound_to(widgets_, op)) {
                if (std::string why = frontend::press(*w); !why.empty()) say(why);
                return;
            }
        say("no pause button on this screen");
    }

    void say(std::string s) {
        status_ = std::move(s);
        status_until_ = Clock::now() + std::chrono::seconds(3);
    }

    void draw(Terminal& terminal, Clock::time_point now) {
        frontend::collect_widgets(host_, widgets_);
        frontend::collect_world(host_, world_);
        frontend::collect_ads(host_, ads_);
        // Built from the widgets just collected; the two are refreshed together because entries
        // refer to widgets.
        buttons_ = button_list(widgets_, glyphs_);
        // The selection follows its button while it stays; a new screen or panel (no button of
        // the last list is left) starts at the top, and one lost button leaves it in place.
        const bool new_scene = host_.active_scene() != scene_;
        // Updated only after the comparison above, which needs the previous scene.
        scene_ = host_.active_scene();
        int found = -1;
        bool kept_any = false;
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            const Object* o = buttons_[i].widget->object;
            if (o == selected_object_.get()) found = static_cast<int>(i);
            for (const Object* was : shown_buttons_)
                kept_any = kept_any || was == o;
        }
        // The old list has served the loop above, so it can now give way to the addresses for the
        // next draw.
        shown_buttons_.clear();
        for (const ListEntry& e : buttons_)
            shown_buttons_.push_back(e.widget->object);
        // A button found again keeps the selection even if its index moved. If the last of three
        // is selected and vanishes while the others stay, min(2, 1) selects index 1.
        if (found < 0)
            selected_ = buttons_.empty() ? -1
                        : new_scene || !kept_any || selected_ < 0
                            ? 0
                            : std::min(selected_, static_cast<int>(buttons_.size()) - 1);
        else
            selected_ = found;
        selected_object_ =
            selected_ < 0
                ? Ref<Object>()
                : Ref<Object>(buttons_[static_cast<std::size_t>(selected_)].widget->object);
        if (now > status_until_) status_.clear();
        // Once the screen offers buttons again, the complaint that it had none is stale.
        if (!buttons_.empty() && status_ == kNothingToPress) status_.clear();

        Grid grid(terminal.columns(), terminal.rows());
        grid.ascii_only = !terminal.utf8();
        Screen s;
        s.scene = scene_;
        s.widgets = &widgets_;
        s.world = &world_;
        s.buttons = &buttons_;
        s.selected = selected_;
        s.status = status_;
        s.ads = &ads_;
        draw_screen(grid, s, glyphs_);
        terminal.show(grid);
    }

    Host& host_;
    const Glyphs& glyphs_;
    std::vector<frontend::WidgetView> widgets_;
    frontend::WorldView world_;
    frontend::AdsView ads_;
    std::vector<ListEntry> buttons_;
    std::string scene_;
    int selected_ = -1;
    // The list is rebuilt for each draw, so the selection is remembered by object and its index is
    // looked up again.
    Ref<Object> selected_object_;
    // The buttons of the last list drawn, only compared by address, never followed.
    std::vector<const Object*> shown_buttons_;
    std::string status_;
    Clock::time_point status_until_{};
    HeldKey forward_, back_, left_, right_, fire_;
    Clock::time_point camera_until_{};
    Clock::time_point use_until_{};
    bool reload_ = false;
    // Turn asked for by the arrow keys and not yet passed to the input; left and right presses
    // offset each other.
    float turn_ = 0;
};

}  // namespace

// Returns 2 when the terminal cannot be opened or the game cannot start, and 0 however the loop
// ends.
int run_tui(TuiOptions o, const fs::path& assets, const std::string& global_data_dir,
            const std::string& global_settings) {
    o.assets_dir = assets;
    // The command's own option wins; the global one only fills a gap.
    if (!o.data_dir && !global_data_dir.empty()) o.data_dir = fs::path(global_data_dir);
    if (!o.settings_file && !global_settings.empty()) o.settings_file = fs::path(global_settings);

    std::string error;
    std::unique_ptr<Terminal> terminal = Terminal::open(error);
    if (!terminal) {
        std::cerr << "gravewick tui: " << error << "\n";
        return 2;
    }
    std::unique_ptr<GameApp> app;
    try {
        LaunchOptions lo;
        lo.data_dir = o.data_dir ? *o.data_dir : persist::default_data_dir();
        persist::prepare_data_dir(lo.data_dir);
        lo.assets_dir = o.assets_dir;
        lo.settings_file = o.settings_file;
        if (o.launch_notification) lo.launch = {{"notification", *o.launch_notification}};
        lo.seed = o.seed;
        lo.fps = o.fps;
        lo.keep_records = kLongRunRecords;
        app = std::make_unique<GameApp>(lo);
        app->simulate_ad_networks(true);
        // The terminal cannot look up or down: its aim assist covers any height.
        fps_hooks(app->host()).aim_assist.cover_height = true;
        // Comes last, so the first scene opens with the simulated ad networks and the aim assist
        // already set.
        app->open_first_scene();
    } catch (const std::exception& e) {
        // Gives the terminal back first, so the message is not written to the game's screen.
        terminal.reset();
        std::cerr << "gravewick tui: cannot start the game: " << e.what() << "\n";
        return 2;
    }

    // Ctrl-C ends the run like q does, so the terminal is given back in order.
    auto old_int = std::signal(SIGINT, on_signal);
    // std::signal returns the handler it replaces; both are kept to be put back at the end.
    auto old_term = std::signal(SIGTERM, on_signal);
    TuiRun run(app->host(), terminal->utf8() ? Glyphs::utf8() : Glyphs::ascii());
    const auto step =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / o.fps));
    auto deadline = Clock::now();
    // The limit is tested before the tick, so a limit of 10 runs frames 0 to 9.
    for (long frame = 0; !g_stop && (!o.frames || frame < *o.frames); ++frame) {
        if (!run.tick(*terminal)) break;
        // Counting from the last deadline, not from now, keeps a tick's own time out of the pace:
        // at 30 frames per second the step is about 33 ms, and a 10 ms tick sleeps about 23. After
        // a smaller delay the deadline is already past, so sleep_until returns at once and the
        // loop catches up.
        deadline += step;
        // Fallen far behind (a stopped process, a slow terminal): carry on from now.
        if (Clock::now() - deadline > std::chrono::milliseconds(250)) deadline = Clock::now();
        std::this_thread::sleep_until(deadline);
    }
    // Closed while the handlers are still in place, so a signal arriving now only sets the flag
    // and cannot cut the restoring short.
    terminal.reset();
    std::signal(SIGINT, old_int);
    std::signal(SIGTERM, old_term);
    return 0;
}

}  // namespace gw::tui
