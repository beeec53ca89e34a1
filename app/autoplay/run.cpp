// The run: the options checked, the game launched, the bot and the frames in turn, the figures.
#include <chrono>
#include <iostream>
#include <sstream>
#include <thread>

#include "autoplay/autoplay.hpp"
#include "autoplay/bot.hpp"
#include "autoplay/report.hpp"
#include "game_app.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/device/input_state.hpp"
#include "platform/fps/fps_hooks.hpp"
#include "platform/persist/atomic_file.hpp"
#include "platform/persist/data_folder.hpp"
#include "store/gun.hpp"
#include "store/selectin_save.hpp"

namespace gw {

namespace fs = std::filesystem;
using autoplay::MinuteStats;
using autoplay::print_summary;
using autoplay::proc_status_kb;
using autoplay::RunFigures;
using autoplay::sample;
using autoplay::stats_text;
using autoplay::thread_cpu_seconds;

// Plays one whole run and returns 0 when it succeeded, 1 when it was played but failed, and 2 when
// the options were refused or the game could not start; record_golden_autoplay relies on that 2.
// Options are checked before a data folder is made. The figures are taken while the game is alive,
// and the save file is read only after the game is gone.
int run_autoplay(const AutoplayOptions& o, std::ostream& out) {
    using Journey = AutoplayOptions::Journey;
    const Journey j = o.journey;
    const bool endless = j == Journey::Endless;
    const bool has_levels = j == Journey::Level || j == Journey::All;
    // Written as a negated range so that NaN, which fails every comparison, is refused too; the
    // minutes check below does the same.
    if (!(o.fps > 0 && o.fps <= 1000)) {
        std::cerr << "autoplay: --fps is a number above 0 (up to 1000)\n";
        return 2;
    }
    if (o.levels && (!has_levels || *o.levels < 1)) {
        std::cerr << (!has_levels ? "autoplay: --levels goes with --journey level or all\n"
                                  : "autoplay: --levels is at least 1\n");
        return 2;
    }
    if (o.minutes && !(*o.minutes > 0)) {
        std::cerr << "autoplay: --minutes is above 0\n";
        return 2;
    }
    if (o.pacifist && !endless) {
        std::cerr << "autoplay: --pacifist goes with --journey endless\n";
        return 2;
    }
    // These players never die, so a run with free play in it needs a time limit to end. Pacifist
    // has already been refused outside the endless journey, so for the All journey only
    // invulnerable matters here.
    if ((endless || j == Journey::All) && (o.invulnerable || o.pacifist) && !o.minutes) {
        std::cerr << (o.pacifist ? "autoplay: a pacifist player never dies: give --minutes\n"
                                 : "autoplay: an invulnerable player never dies: give --minutes\n");
        return 2;
    }
    if (!autoplay::skill_named(o.skill)) {
        std::cerr << "autoplay: --skill is bot, human or terminal\n";
        return 2;
    }
    // A given count wins; with only a time limit the target is 0, meaning as many as the time
    // allows; with neither it is 3. Journeys without levels get 0 as well.
    const int levels_wanted = !has_levels ? 0 : o.levels ? *o.levels : (o.minutes ? 0 : 3);

    // A fresh data folder unless one is given; removed afterwards.
    RunDataFolder folder(o.data_dir, "gravewick-autoplay-");
    const fs::path& data_dir = folder.path();
    const bool temp = folder.temporary();

    out << "autoplay: " << journey_info(j).heading;
    if (levels_wanted > 0)
        out << ", " << levels_wanted << (levels_wanted == 1 ? " level" : " levels");
    if (o.minutes) out << ", at most " << *o.minutes << " min of game time";
    out << ", seed " << o.seed << ", " << o.fps << " fps" << (o.realtime ? ", real time" : "")
        << (o.pacifist       ? ", pacifist"
            : o.invulnerable ? ", invulnerable"
                             : "")
        << (o.third_person ? ", third-person camera" : "")
        << (o.skill != "bot" ? ", " + o.skill + " skill" : std::string())
        << (o.launch_notification
                ? ", opened from the notification \"" + *o.launch_notification + "\""
                : std::string())
        << "\n";
    out << "autoplay: data folder " << data_dir.string()
        << (temp ? " (fresh and temporary: removed at the end; give --data-dir to keep it)" : "")
        << "\n";

    // Declared after folder, so on an early return the game is destroyed before its data folder
    // object. A pointer lets the game be closed further down, ahead of reading the save.
    std::unique_ptr<GameApp> app;
    try {
        persist::prepare_data_dir(data_dir);
        LaunchOptions lo;
        lo.data_dir = data_dir;
        lo.assets_dir = o.assets_dir;
        lo.settings_file = o.settings_file;
        if (o.launch_notification) lo.launch = {{"notification", *o.launch_notification}};
        lo.seed = o.seed;
        lo.fps = o.fps;
        // Debug logging turns the echo on by itself.
        lo.echo_log = o.echo_log || o.debug_log;
        lo.keep_records = o.keep_records;
        app = std::make_unique<GameApp>(lo);
        if (o.debug_log) app->host().log().set_level(LogLevel::Debug);
        // The simulated ad networks as the front ends have them (fill after a second, an ad
        // that waits for its close), with a probe answered without the network: a run is the
        // same on every machine.
        app->simulate_ad_networks(true);
        // The terminal cannot look up or down: its aim assist covers any height, as there.
        if (o.skill == "terminal") fps_hooks(app->host()).aim_assist.cover_height = true;
        app->open_first_scene();
    } catch (const std::exception& e) {
        std::cerr << "autoplay: cannot start the game: " << e.what() << "\n";
        return 2;
    }

    Host& host = app->host();
    autoplay::Bot bot(*app, o, out, levels_wanted);
    // At 60 fps this is 3600 frames. Minutes are counted in frames, so the samples fall on the
    // same frames on a fast or a slow machine.
    const long frames_per_minute = std::lround(60 * o.fps);
    // 2.5 minutes at 60 fps make 9000 frames; -1 stands for no limit.
    const long frame_limit = o.minutes ? std::lround(*o.minutes * 60 * o.fps) : -1;
    std::vector<float> costs_us;
    // Room for a full minute of costs, so the buffer need not grow during the run.
    costs_us.reserve(static_cast<std::size_t>(frames_per_minute));
    RunFigures r;
    bool timed_out = false;
    bool fighting_all_minute = false;  // in the fight since the last minute's sample
    const auto wall_start = std::chrono::steady_clock::now();
    auto deadline = wall_start;
    const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / o.fps));

    // The bot steps ahead of each frame, and both ways out lie between the two. It therefore gets
    // one step more than there are frames, and can still finish on what the last frame brought.
    while (true) {
        const double b0 = thread_cpu_seconds();
        bot.step();
        r.bot_cpu += thread_cpu_seconds() - b0;
        if (bot.done()) break;
        // Tested after bot.done(), so a bot that finishes right at the limit counts as finished,
        // not as timed out.
        if (frame_limit >= 0 && r.frames >= frame_limit) {
            timed_out = true;
            break;
        }
        host.service<InputState>().begin_frame();
        // Only host.frame() is timed here; the bot's step and the hook below stay out of the frame
        // cost.
        const double c0 = thread_cpu_seconds();
        host.frame();
        const double c = thread_cpu_seconds() - c0;
        r.cpu_total += c;
        costs_us.push_back(static_cast<float>(c * 1e6));
        ++r.frames;
        // The count is already raised, so the hook sees 1 after the first frame.
        if (o.after_frame) o.after_frame(host, r.frames);
        if (r.frames % frames_per_minute == 0) {
            // sample empties costs_us, so each record covers only the frames since the one before.
            r.minutes.push_back(
                sample(costs_us, static_cast<double>(r.frames) / frames_per_minute));
            r.minutes.back().zombies = bot.live_zombies();
            r.minutes.back().objects = host.object_count();
            r.minutes.back().routines = host.scheduler().live_count();
            // The record takes the flag as it was set at the previous sample, and only then is the
            // flag renewed for the next minute; swapping the two lines would shift it by a minute.
            // The first minute is always marked false.
            r.minutes.back().whole_fight = fighting_all_minute;
            fighting_all_minute = bot.reached_fight() && host.active_scene() == "GamePlay";
            // Long runs (soaks) show how the frame and the memory go as they go.
            if (r.minutes.size() % 5 == 0)
                bot.note(
                    stats_text("minute " + std::to_string(r.minutes.size()), r.minutes.back()));
        }
        if (o.realtime) {
            // The deadline moves by a fixed step from the start rather than from now, so delays do
            // not add up: after a slow frame the sleeps are shorter, or end at once, until the run
            // has caught up.
            deadline += step;
            std::this_thread::sleep_until(deadline);
        }
    }
    // The tail gets a fractional minute: 5400 frames at 60 fps end at 1.5. Its whole_fight stays
    // false, and a shorter tail is dropped because too few frames make poor percentiles.
    if (costs_us.size() >= static_cast<std::size_t>(o.fps)) {  // at least a second left over
        r.minutes.push_back(sample(costs_us, static_cast<double>(r.frames) / frames_per_minute));
        r.minutes.back().zombies = bot.live_zombies();
        r.minutes.back().objects = host.object_count();
        r.minutes.back().routines = host.scheduler().live_count();
    }
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    r.peak_kb = proc_status_kb("VmHWM");
    // A copy of its own, so the totals remain usable once the game is closed.
    const autoplay::Totals t = bot.totals();
    r.scene = host.active_scene();
    // What the headless host kept of its records (the newest only, unless asked for all).
    const auto& log_record = host.log().lines();
    const auto& sound_record = host.service<AudioService>().played();
    r.log_lines = log_record.size();
    r.sounds = sound_record.size();
    r.log_total = host.log().total();
    r.sounds_total = host.service<AudioService>().played_total();
    auto heap_of = [](const std::string& text) {
        // The extra byte is the terminating null: a capacity of 30 counts as 31 bytes, one of 15
        // as none.
        return text.capacity() > 15 ? text.capacity() + 1 : 0;  // beyond the small-string buffer
    };
    // Capacity, not size, since reserved slots take memory too. The strings' own heap blocks are
    // added below.
    r.record_bytes =
        log_record.capacity() * sizeof(LogLine) + sound_record.capacity() * sizeof(PlayedSound);
    for (const LogLine& l : log_record)
        r.record_bytes += heap_of(l.text);
    for (const PlayedSound& p : sound_record)
        r.record_bytes += heap_of(p.clip) + heap_of(p.source);

    r.ok = !bot.failed();
    r.why = bot.why();
    // Running out of time is a failure only if the level target was missed, say 2 of 3, or no
    // fight was ever reached. Otherwise the bot's verdict stands, so free play cut off by its
    // limit can still be ok.
    if (timed_out) {
        if (levels_wanted > 0 && t.wins - t.chapters < levels_wanted) {
            r.ok = false;
            r.why = "the time ran out after " + std::to_string(t.wins - t.chapters) + " of " +
                    std::to_string(levels_wanted) + " levels";
        } else if (!bot.reached_fight()) {
            r.ok = false;
            r.why = "the time ran out before a level was reached";
        }
    }
    // Waiting saves land when the scene goes with the game; then the save file tells the coins.
    app.reset();
    // host and the record references died with the game, so from here on only t and r may be used,
    // and the hook gets just the frame count.
    if (o.after_close) o.after_close(r.frames);
    // If the file is missing or cannot be decoded, end_coins keeps its -1.
    if (auto text = persist::read_file(data_dir / SelectinSave::kSaveFileName)) {
        std::string problem;
        if (auto saved = decode_save_file(*text, problem)) r.end_coins = saved->money;
    }

    print_summary(out, o, levels_wanted, t, r);
    return r.ok ? 0 : 1;
}

// Plays two fixed parts in one shared temporary folder and returns the checkpoints the recorder
// gathered through the run's hooks.
std::vector<GoldenCheckpoint> record_golden_autoplay(const AutoplayOptions& base, bool keep_text) {
    RunDataFolder folder(std::nullopt, "gravewick-golden-");
    GoldenRecorder recorder(keep_text);
    struct Part {
        const char* name;
        AutoplayOptions::Journey journey;
        std::optional<int> levels;
        std::optional<double> minutes;
    };
    // The first part ends by its level target and has no time limit; the second is one minute of
    // free play.
    const Part parts[] = {{"levels", AutoplayOptions::Journey::Level, 3, std::nullopt},
                          {"endless", AutoplayOptions::Journey::Endless, std::nullopt, 1.0}};
    for (const Part& part : parts) {
        // Each part starts from a fresh copy of base. What is not overridden below, such as the
        // seed and the frame rate, comes from the caller and shapes the record.
        AutoplayOptions o = base;
        o.journey = part.journey;
        o.levels = part.levels;
        o.minutes = part.minutes;
        o.realtime = false;
        o.invulnerable = false;
        o.pacifist = false;
        o.skill = "bot";
        o.keep_records = 0;
        o.data_dir = folder.path();
        // The hooks hold the recorder by reference, which is fine because run_autoplay returns
        // before it goes out of scope.
        o.after_frame = [&](Host& host, long frames) { recorder.after_frame(host, frames); };
        o.after_close = [&](long frames) { recorder.after_close(frames); };
        recorder.begin(part.name, folder.path());
        // The bot's own lines tell wall-clock figures: not part of the record.
        std::ostringstream bot_lines;
        // Only a run that never started throws. A result of 1, played but failed, still leaves its
        // checkpoints in the record.
        if (run_autoplay(o, bot_lines) == 2)
            throw std::runtime_error("the golden run cannot start");
    }
    return recorder.checkpoints();
}

}  // namespace gw
