// gravewick: the game's command line. Runs scripted playthroughs and inspects stored state.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <string>

#include "arena_workload.hpp"
#include "autoplay/autoplay.hpp"
#include "cli_checks.hpp"
#include "doctor.hpp"
#include "game_app.hpp"
#include "golden.hpp"
#include "notifications_command.hpp"
#include "platform/data/scene_loader.hpp"
#include "platform/host/jobs.hpp"
#include "platform/persist/atomic_file.hpp"
#include "platform/persist/data_folder.hpp"
#include "platform/persist/progress_store.hpp"
#include "platform/persist/storage.hpp"
#include "scenario.hpp"
// Front ends (each adds its subcommand; see app/<front end>/sources.cmake).
#include "play/play_command.hpp"
#include "tui/tui_command.hpp"

#ifndef GW_VERSION
// Used when the build does not define a version.
#define GW_VERSION "0.0.0"
#endif

namespace fs = std::filesystem;
using namespace gw;

namespace {

// The level grid grows a page per 14 levels as the player clears them, without end; a bot run
// is bounded by the pages a person would ever page through.
constexpr int kMaxBotLevels = 140;

// The first word that is not an option or an option's value, when it names no subcommand.
std::optional<std::string> unknown_subcommand(const CLI::App& cli, int argc, char** argv) {
    // Starts behind the program's name. In "--data-dir x prefs" the option skips "x" with it, and
    // "prefs" is the word that gets looked up.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") return std::nullopt;
        // The form "--data-dir=x" is a single word and matches none of these names, so nothing
        // after it is skipped. A new global option that takes a value has to be added here, or its
        // value is taken for a subcommand.
        if (a.starts_with("-")) {
            // The global options that take a value in the next word.
            if (a == "--data-dir" || a == "--settings" || a == "--assets" ||
                a == "--launch-notification")
                ++i;
            continue;
        }
        for (const CLI::App* sub : cli.get_subcommands({}))
            if (sub->get_name() == a) return std::nullopt;
        // The first plain word decides; later ones are arguments of the subcommand and are not
        // looked at.
        return a;
    }
    // Without any plain word the parser is left to report the missing subcommand, or to answer
    // --help and --version.
    return std::nullopt;
}

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the length of the sequence; 0 marks a byte that
        // cannot start one. For "é", stored as c3 a9, c3 shifted by 5 is 6, so two bytes are
        // expected.
        const int n = c < 0x80           ? 1
                      : (c >> 5) == 0x6  ? 2
                      : (c >> 4) == 0xe  ? 3
                      : (c >> 3) == 0x1e ? 4
                                         : 0;
        // The size test refuses a sequence cut off by the end of the text and keeps the loop below
        // inside it. The lead bytes c0 and c1 could only encode characters that fit in one byte.
        if (n == 0 || i + n > s.size() || (n == 2 && c < 0xc2)) return false;
        // Each following byte must begin with the bits 10: a9 shifted by 6 is 2 and passes.
        for (int k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += static_cast<std::size_t>(n);
    }
    return true;
}

// `get` prints the bare value (for scripts: v=$(gravewick prefs get KEY)), `list` and `set` one
// "KEY type value" line an entry; with --json, the typed form a scenario report uses:
// {"int": 3} for one entry, {"KEY": {"int": 3}, ...} for the list.
int prefs_command(const fs::path& data_dir, const std::string& action, const std::string& key,
                  const std::string& value, bool as_float, bool json = false) {
    persist::prepare_data_dir(data_dir);
    std::string set_aside;
    auto store = persist::ProgressStore::open_or_set_aside(data_dir / persist::Storage::kPrefsFile,
                                                           set_aside);
    // Goes to standard error, so that a script reading the value from standard output does not get
    // the message mixed in.
    if (!set_aside.empty()) std::cerr << "gravewick: " << set_aside << "\n";
    using Entry = persist::ProgressStore::Entry;
    auto is_int = [](const Entry& e) { return e.kind == persist::ProgressStore::Kind::Int; };
    // `bare` is the value alone and `typed` wraps it with its kind; the actions below differ in
    // which of the two they print.
    auto bare = [&](const Entry& e) { return is_int(e) ? Json(e.i) : float_json(e.f); };
    auto typed = [&](const Entry& e) { return Json{{is_int(e) ? "int" : "float", bare(e)}}; };
    auto print = [&](const Entry& e) {
        std::cout << e.key << (is_int(e) ? " int " : " float ") << bare(e).dump() << "\n";
    };
    if (action == "list") {
        // With --json an empty store prints an empty object instead, so the output can still be
        // parsed.
        if (store.entries().empty() && !json)
            std::cout << "no entries in " << data_dir.string() << "\n";
        Json all = Json::object();
        for (auto& e : store.entries()) {
            if (json)
                all[e.key] = typed(e);
            else
                print(e);
        }
        if (json) std::cout << all.dump(2) << "\n";
        return 0;
    }
    if (action == "get") {
        auto e = store.find(key);
        if (!e) {
            std::cerr << "no entry '" << key << "'\n";
            // A missing entry is 1, while a bad key or value is 2, so scripts can tell "not there"
            // from wrong use.
            return 1;
        }
        std::cout << (json ? typed(*e) : bare(*e)).dump() << "\n";
        return 0;
    }
    // set: the key as text a reader can show, the value exactly a number (no spaces around it)
    if (key.empty() || !valid_utf8(key)) {
        std::cerr << "a key is a non-empty UTF-8 text\n";
        return 2;
    }
    const char* first = value.data();
    const char* last = value.data() + value.size();
    // Parsed as a double first and narrowed last, which lets a number too large for a float be
    // told apart from text that is no number.
    if (as_float) {
        double d = 0;
        auto [end, ec] = std::from_chars(first, last, d);
        // Beyond even a double, such as "1e999".
        if (ec == std::errc::result_out_of_range) {
            std::cerr << "'" << value << "' is out of the range of a float entry\n";
            return 2;
        }
        // `end` short of `last` means trailing text, as in "1.5x". The finite check is needed
        // because from_chars accepts "inf" and "nan".
        if (ec != std::errc() || end != last || !std::isfinite(d)) {
            std::cerr << "'" << value << "' is not a finite number\n";
            return 2;
        }
        // "1e39" fits a double but not a float, and has to be refused before the cast.
        if (std::fabs(d) > std::numeric_limits<float>::max()) {
            std::cerr << "'" << value << "' is out of the range of a float entry\n";
            return 2;
        }
        store.set_float(key, static_cast<float>(d));  // tiny values round to 0, as a float does
    } else {
        // Parsing into an int32_t makes from_chars report overflow itself: "2147483648" fails on
        // range, and "3.0" fails because parsing stops at the point.
        int32_t n = 0;
        auto [end, ec] = std::from_chars(first, last, n);
        if (ec != std::errc() || end != last) {
            std::cerr << "'" << value
                      << "' is not a 32-bit integer (use --float for a float entry)\n";
            return 2;
        }
        store.set_int(key, n);
    }
    // Looked up again after storing, so the printed value is the entry as the store holds it, with
    // a float already narrowed.
    print(*store.find(key));
    return 0;
}

int save_show(const fs::path& data_dir) {
    auto text = persist::read_file(data_dir / "gunsData.data");
    if (!text) {
        // Having no save file is a normal state, so this still returns 0.
        std::cout << "no save file in " << data_dir.string() << "\n";
        return 0;
    }
    try {
        std::cout << parse_asset_text(*text, "gunsData.data").dump(2) << "\n";
    } catch (const LoadError& e) {
        // Where it fails and a little around it, not the whole file.
        std::cerr << e.what() << "\n";
        const std::string what = e.what();
        unsigned long line = 0, column = 0;
        // The position is taken from the error's own text. If it has no such phrase, the message
        // printed above is all the reader gets.
        const std::size_t at = what.find("at line ");
        if (at != std::string::npos &&
            std::sscanf(what.c_str() + at, "at line %lu, column %lu", &line, &column) == 2) {
            std::size_t byte = 0;
            for (unsigned long l = 1; l < line && byte != std::string::npos; ++l)
                byte = text->find('\n', byte) == std::string::npos ? std::string::npos
                                                                   : text->find('\n', byte) + 1;
            // Columns count from 1, so column 5 adds 4; a column of 0 adds nothing instead of
            // wrapping below zero.
            if (byte != std::string::npos) byte += column > 0 ? column - 1 : 0;
            // A position equal to the size is allowed and means the text ended too soon; substr
            // would throw for a start beyond the end.
            if (byte != std::string::npos && byte <= text->size()) {
                // Starts up to 40 bytes before the error and takes at most 80: an error at byte
                // 100 shows bytes 60 to 139.
                const std::size_t from = byte > 40 ? byte - 40 : 0;
                std::string excerpt = text->substr(from, 80);
                // Newlines and tabs become spaces to keep the excerpt on one line. The cast to
                // unsigned matters where char is signed, as bytes of non-ASCII characters would
                // otherwise count as below 0x20.
                for (char& c : excerpt)
                    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
                std::cerr << "near: " << excerpt << "\n";
            }
        }
        return 1;
    }
    return 0;
}

// The golden run: prints its record, writes its trace, or plays it twice and compares.
int golden_autoplay_command(const AutoplayOptions& o, bool print, std::optional<fs::path> check,
                            const std::string& trace_file) {
    // A check needs the text as well as a trace does, because golden_difference() quotes the
    // observed values of the run from it.
    const bool keep_text = !trace_file.empty() || check;
    const auto record = record_golden_autoplay(o, keep_text);
    if (!trace_file.empty()) {
        std::ofstream trace(trace_file);
        write_golden_trace(trace, record);
        // Tested after writing, so a file that could not be opened is caught here too.
        if (!trace) {
            std::cerr << "autoplay: cannot write " << trace_file << "\n";
            return 2;
        }
    }
    if (print) write_golden_record(std::cout, record);
    if (!check) return 0;
    // The same seed twice in one process: nothing may carry over from one run to the next.
    const auto again = record_golden_autoplay(o, true);
    // Comes before the pinned file is looked at, so a run that does not repeat itself is reported
    // as that and not as a change of behaviour.
    if (const std::string diff = golden_difference(record, again); !diff.empty()) {
        std::cout << "golden: a second run of the same seed differs: " << diff << "\n";
        return 1;
    }
    // The first run is the one compared; the second has served its purpose once the two agree.
    return check_golden(*check, record, std::cout);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Gravewick: a first-person zombie shooter and its engine host"};
    cli.set_version_flag("--version", std::string("gravewick ") + GW_VERSION);
    cli.require_subcommand(1);
    // The parser keeps references to the variables bound to its options and fills them in parse(),
    // so they must live in main, and none holds user input before that call.
    std::string data_dir_opt, settings_opt, assets_opt;
    // An empty folder name would mean "the default" here and "a temporary folder" elsewhere.
    const CLI::Validator not_empty(
        [](std::string& v) { return v.empty() ? std::string("must not be empty") : std::string(); },
        "DIR");
    cli.add_option("--data-dir", data_dir_opt, "Data folder (default: $XDG_DATA_HOME/gravewick)")
        ->check(not_empty);
    cli.add_option("--settings", settings_opt, "Settings file (TOML)")->check(CLI::ExistingFile);
    cli.add_option("--assets", assets_opt, "Assets folder (default: the build's)")
        ->check(CLI::ExistingDirectory);

    auto* prefs = cli.add_subcommand("prefs", "Inspect or edit the progress store");
    prefs->require_subcommand(1);
    auto* prefs_list = prefs->add_subcommand("list", "Every stored entry");
    std::string key, value;
    // `key` and `prefs_json` are bound to more than one subcommand; they can be shared because a
    // single prefs action runs per call.
    bool as_float = false, prefs_json = false;
    prefs_list->add_flag("--json", prefs_json, "Print the typed entries as JSON");
    auto* prefs_get = prefs->add_subcommand("get", "One entry's value");
    prefs_get->add_option("KEY", key)->required();
    prefs_get->add_flag("--json", prefs_json, "Print the typed entry as JSON");
    auto* prefs_set = prefs->add_subcommand("set", "Store an entry");
    prefs_set->add_option("KEY", key)->required();
    prefs_set->add_option("VALUE", value)->required();
    prefs_set->add_flag("--float", as_float, "Store a float entry (default: int)");

    auto* save = cli.add_subcommand("save", "Inspect the gun save file");
    save->require_subcommand(1);
    auto* save_show_cmd = save->add_subcommand("show", "Print the save file");

    std::string launch_notification;
    // The option's pointer is kept so that its count can be asked later: an empty payload that was
    // given is not the same as no payload.
    auto* launch_opt = cli.add_option(
        "--launch-notification", launch_notification,
        "Open the game as if from the notification carrying this payload (play, tui, autoplay)");
    auto* notifications = cli.add_subcommand("notifications", "Inspect the pending reminders");
    notifications->require_subcommand(1);
    auto* notifications_list_cmd = notifications->add_subcommand("list", "Every notification held");
    bool notifications_json = false;
    notifications_list_cmd->add_flag("--json", notifications_json, "The records as JSON");

    auto* scenario = cli.add_subcommand("scenario", "Run a scripted playthrough");
    ScenarioOptions so;
    std::string scenario_file, report_file, scenario_data;
    scenario->add_option("FILE", scenario_file, "Scenario file (JSON)")->required();
    scenario->add_option("--report", report_file, "Write the report here (default: stdout)");
    scenario
        ->add_option("--data-dir", scenario_data, "Data folder (default: a fresh temporary one)")
        ->check(not_empty);
    scenario->add_flag("--quiet", so.quiet, "Do not echo the engine log");

    auto* autoplay = cli.add_subcommand("autoplay", "A bot plays the game through its screens");
    AutoplayOptions ao;
    std::string journey = "level", autoplay_data;
    // This and `minutes` are passed on only when their option was given, so the zeros never
    // replace the defaults in AutoplayOptions.
    int levels = 0;
    double minutes = 0;
    std::vector<std::string> journey_names;
    std::string journey_help;
    // Both the accepted names and the help text come from the bot's own table, so a journey added
    // there appears here without further change.
    for (const JourneyInfo& j : autoplay_journeys()) {
        journey_names.push_back(j.name);
        journey_help += std::string(journey_help.empty() ? "" : "; ") + j.name + ": " + j.help;
    }
    autoplay->add_option("--journey", journey, journey_help)->check(CLI::IsMember(journey_names));
    auto* levels_opt =
        autoplay
            ->add_option("--levels", levels,
                         "Levels to win (level and all journeys; default 3, at most " +
                             std::to_string(kMaxBotLevels) + ")")
            ->check(CLI::Range(1, kMaxBotLevels));
    autoplay->add_option("--seed", ao.seed, "Seed of the game's random source (default 1)")
        ->check(seed_check());
    autoplay->add_option("--fps", ao.fps, "Frames per second of game time (default 60)");
    autoplay->add_flag("--realtime", ao.realtime, "Keep pace with the clock (default: flat out)");
    auto* minutes_opt =
        autoplay->add_option("--minutes", minutes, "Stop after this many minutes of game time");
    autoplay->add_flag("--invulnerable", ao.invulnerable, "The player takes no damage (soaks)");
    autoplay
        ->add_option("--skill", ao.skill,
                     "How well it plays: bot (default: its own quick thumb), human (a person's "
                     "reaction, turn rate, aim, view and bursts) or terminal (a person at the "
                     "terminal's keys)")
        ->check(CLI::IsMember({"bot", "human", "terminal"}));
    // Held as a word for the parser and turned into a flag after parsing.
    std::string camera_view = "first";
    autoplay
        ->add_option("--camera", camera_view,
                     "The player's view: first (default) or third (the bot taps the camera "
                     "toggle at each level's start)")
        ->check(CLI::IsMember({"first", "third"}));
    autoplay->add_flag("--pacifist", ao.pacifist,
                       "Endless: never fire, so the zombies stay as many as at the start "
                       "(flat soaks; invulnerable too)");
    autoplay
        ->add_option("--data-dir", autoplay_data, "Data folder (default: a fresh temporary one)")
        ->check(not_empty);
    autoplay->add_flag("--log", ao.echo_log, "Echo the engine log to standard error");
    autoplay->add_flag("--debug-log", ao.debug_log,
                       "Echo the engine log with its debug lines (the bot's fight states too)");
    // Inside main this name hides the function golden_hash() from golden.hpp.
    bool golden_hash = false;
    std::string golden_check, golden_trace;
    autoplay->add_flag("--golden-hash", golden_hash,
                       "Play the golden run (3 levels, then a minute of free play) and print its "
                       "record (the pinned form)");
    autoplay
        ->add_option("--validate-hash", golden_check,
                     "Play the golden run twice and compare with the pinned record")
        ->expected(0, 1)
        ->default_str((golden_dir() / "autoplay.golden").string());
    autoplay->add_option("--golden-trace", golden_trace,
                         "Write what the golden run observed, checkpoint by checkpoint, here");

    auto* bench = cli.add_subcommand("bench", "Benchmarks on the real game");
    bench->require_subcommand(1);
    auto* bench_arena = bench->add_subcommand("arena", "The zombie-arena workload");
    BenchArenaOptions bo;
    // Takes one or more counts after a single --zombies; -1 leaves the number without an upper
    // limit.
    bench_arena->add_option("--zombies", bo.zombies, "Zombie counts (default: the arena file's)")
        ->expected(1, -1)
        ->check(CLI::PositiveNumber);
    bench_arena->add_option("--frames", bo.frames, "Measured frames per count (default 600)")
        ->check(CLI::PositiveNumber);
    bench_arena->add_option("--warmup", bo.warmup, "Frames run first, not measured (default 60)")
        ->check(CLI::NonNegativeNumber);
    bench_arena
        ->add_option("--threads", bo.threads,
                     "Threads of the game's frame, its engine.threads (default 1)")
        ->check(CLI::Range(1, Jobs::kMaxThreads));
    bench_arena->add_option("--seed", bo.seed, "Seed of the game's random source (default 1)")
        ->check(seed_check());
    bench_arena->add_flag("--golden-hash", bo.golden_hash,
                          "Print the workload's record (the pinned form) instead of the results");
    std::string bench_check;
    bench_arena
        ->add_option("--validate-hash", bench_check,
                     "Compare what the workload did with the pinned record")
        ->expected(0, 1)
        ->default_str((golden_dir() / "bench_arena.golden").string());
    std::string bench_trace;
    bench_arena->add_option("--golden-trace", bench_trace,
                            "Write what the record saw, checkpoint by checkpoint, here");

    bool doctor_json = false;
    auto* doctor = cli.add_subcommand("doctor",
                                      "Check the data folder: what each file is and "
                                      "what the game will do with it");
    doctor->add_flag("--json", doctor_json, "One JSON document");

    // --- front-end subcommands (declared here, run below) ---
    tui::TuiOptions tui_options;
    // Declares the front end's subcommand and binds its options to the struct, which therefore has
    // to outlive the parse.
    auto* tui_cmd = tui::add_tui_command(cli, tui_options);
    play::PlayOptions play_options;
    auto* play_cmd = play::add_play_command(cli, play_options);

    // Runs after the last subcommand is declared, since it compares with the declared names, and
    // before parse(), so the user sees the mistyped word and the list of names.
    if (std::optional<std::string> word = unknown_subcommand(cli, argc, argv)) {
        std::string names;
        for (const CLI::App* sub : cli.get_subcommands({}))
            names += (names.empty() ? "" : ", ") + sub->get_name();
        std::cerr << "gravewick: unknown subcommand '" << *word << "' (one of: " << names
                  << "; --help lists them)\n";
        return 2;
    }
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version end with 0; every usage error is 2, whatever CLI11 numbers it.
        return cli.exit(e) == 0 ? 0 : 2;
    }

    try {
        fs::path assets = assets_opt.empty() ? default_assets_dir() : fs::path(assets_opt);
        // A lambda, so the default folder is worked out just for the commands that use it. The
        // scenario and autoplay branches look at `data_dir_opt` themselves, because without a
        // folder they play in a temporary one.
        auto data_dir = [&] {
            return data_dir_opt.empty() ? persist::default_data_dir() : fs::path(data_dir_opt);
        };
        // A subcommand converts to true when it was on the command line; the first branch that
        // matches returns the exit code.
        if (*prefs_list) return prefs_command(data_dir(), "list", "", "", false, prefs_json);
        if (*prefs_get) return prefs_command(data_dir(), "get", key, "", false, prefs_json);
        if (*prefs_set) return prefs_command(data_dir(), "set", key, value, as_float);
        if (*save_show_cmd) return save_show(data_dir());
        if (*notifications_list_cmd)
            return notifications_list(data_dir(), notifications_json, std::cout, std::cerr);
        if (*doctor) return run_doctor(data_dir(), doctor_json, std::cout);
        if (*scenario) {
            so.file = scenario_file;
            if (!report_file.empty()) so.report = fs::path(report_file);
            // The subcommand's own --data-dir wins over the global one. With neither,
            // `so.data_dir` is left as it was.
            if (!scenario_data.empty())
                so.data_dir = fs::path(scenario_data);
            else if (!data_dir_opt.empty())
                so.data_dir = fs::path(data_dir_opt);
            if (!settings_opt.empty()) so.settings_file = fs::path(settings_opt);
            so.assets_dir = assets;
            return run_scenario(so);
        }
        // Set ahead of both autoplay branches, so the golden run gets the chosen view as well.
        ao.third_person = camera_view == "third";
        // Must come before the ordinary autoplay branch, which would also match. Any one of the
        // three golden options leads here, and --journey, --levels, --minutes and the data folders
        // are not passed on.
        if (*autoplay &&
            (golden_hash || autoplay->count("--validate-hash") || !golden_trace.empty())) {
            ao.assets_dir = assets;
            if (!settings_opt.empty()) ao.settings_file = fs::path(settings_opt);
            // The option's count tells whether a check was asked for, and its text which file to
            // use; an empty text means the build's pinned record. Without the option there is no
            // check and the game is played once.
            return golden_autoplay_command(
                ao, golden_hash,
                autoplay->count("--validate-hash")
                    ? std::optional<fs::path>(golden_check.empty()
                                                  ? golden_dir() / "autoplay.golden"
                                                  : fs::path(golden_check))
                    : std::nullopt,
                golden_trace);
        }
        if (*autoplay) {
            // The parser has already refused names outside this table, so one entry matches.
            for (const JourneyInfo& j : autoplay_journeys())
                if (journey == j.name) ao.journey = j.journey;
            // An option converts to true when it was given. Otherwise the value in `ao` stands.
            if (*levels_opt) ao.levels = levels;
            if (*minutes_opt) ao.minutes = minutes;
            if (!autoplay_data.empty())
                ao.data_dir = fs::path(autoplay_data);
            else if (!data_dir_opt.empty())
                ao.data_dir = fs::path(data_dir_opt);
            if (!settings_opt.empty()) ao.settings_file = fs::path(settings_opt);
            ao.assets_dir = assets;
            // Asks the count and not the text, so an empty payload still opens the game as from a
            // notification.
            if (launch_opt->count() > 0) ao.launch_notification = launch_notification;
            return run_autoplay(ao, std::cout);
        }
        // --- front-end subcommands run here ---
        if (launch_opt->count() > 0) {
            // Both front ends get the payload, as just one of them runs.
            tui_options.launch_notification = launch_notification;
            play_options.launch_notification = launch_notification;
        }
        // Passes the raw texts on, so here an empty string stands for an option that was not
        // given.
        if (*tui_cmd) return tui::run_tui(tui_options, assets, data_dir_opt, settings_opt);
        if (*play_cmd) {
            play_options.assets_dir = assets;
            // A folder set through the play command's own options is kept; the global one just
            // fills the gap.
            if (!play_options.data_dir && !data_dir_opt.empty())
                play_options.data_dir = fs::path(data_dir_opt);
            if (!settings_opt.empty()) play_options.settings_file = fs::path(settings_opt);
            return play::run_play(play_options);
        }
        if (*bench_arena) {
            bo.assets_dir = assets;
            // As with autoplay, the count shows that a check is wanted, and an empty name selects
            // the pinned record of this build.
            if (bench_arena->count("--validate-hash"))
                bo.validate_hash = bench_check.empty() ? golden_dir() / "bench_arena.golden"
                                                       : fs::path(bench_check);
            if (!bench_trace.empty()) bo.golden_trace = fs::path(bench_trace);
            return run_bench_arena(bo);
        }
    } catch (const std::exception& e) {
        // Exceptions from any command end here as one line and exit code 2, which keeps them apart
        // from the 1 of a comparison that found a difference.
        std::cerr << "gravewick: " << e.what() << "\n";
        return 2;
    }
    return 0;
}
