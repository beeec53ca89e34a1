// `gravewick autoplay`: a bot that plays the game headless the way a player would, through the
// game's own screens and buttons: it agrees to the terms, picks the open level (or free play),
// shops in the weapon store, fights the zombies and goes on to the next level. It prints one line
// per event a player would care about and a summary with the run's figures at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "golden.hpp"

namespace gw {

class Host;

struct AutoplayOptions {
    enum class Journey {
        Level,     // home -> play -> level selection -> (the tutorial, the first time) -> store
                   // -> levels, one after the other
        Endless,   // home -> free play: fights until it dies (or the time is up)
        Tutorial,  // home -> tutorial: its check points, dialogs and training zombie -> next
        Story,     // home -> story: each chapter's cutscene, the store, the chapter, to the last
        All,       // the tutorial, the levels, the story and free play, in turn
        Npcs,      // home -> free play -> the Outpost: the leader follows on use and is sent to
                   // the gate; the fight goes on until the road's waves are down or death
    };
    Journey journey = Journey::Level;
    // Levels to win (level and all journeys). Empty: 3, or no limit when `minutes` is given.
    std::optional<int> levels;
    uint64_t seed = 1;
    double fps = 60;        // frames per second of game time (the fixed step is 1/fps)
    bool realtime = false;  // keep pace with the wall clock instead of running flat out
    // Stop after this many minutes of game time.
    std::optional<double> minutes;
    // How well it plays: "bot" (its own quick thumb), "human" (a person's limits) or "terminal"
    // (a person at the terminal front end's keys). skill.hpp.
    std::string skill = "bot";
    bool invulnerable = false;  // the player takes no damage (soaks)
    bool third_person = false;  // the bot taps the camera toggle at each level's start
    // The bot never fires, so free play's population stays as it starts (a flat soak); the
    // player is invulnerable too, or the run would end at the first death.
    bool pacifist = false;
    // Log lines and started sounds the headless records keep at least (0: all, as the golden
    // run, which reads every line, wants).
    std::size_t keep_records = 4096;
    // The data folder; empty: a fresh temporary one, removed at the end.
    std::optional<std::filesystem::path> data_dir;
    std::optional<std::filesystem::path> settings_file;
    std::filesystem::path assets_dir;
    // The game opened from the notification carrying this payload; none: from the launcher.
    std::optional<std::string> launch_notification;
    bool echo_log = false;   // echo the engine log to standard error
    bool debug_log = false;  // and its debug lines (the bot's state changes among them)
    // Called after every frame with the frames run so far, and once the game has closed (its
    // files written): the golden record listens here.
    std::function<void(Host&, long frames)> after_frame;
    std::function<void(long frames)> after_close;
};

// The journeys the bot knows, one row each: what --journey names it, what the run's first line
// says, and the home screen's button that starts it (none for the whole tour, which is made of
// the others).
struct JourneyInfo {
    AutoplayOptions::Journey journey;
    const char* name;
    const char* help;
    const char* heading;
    const char* home_op;
    const char* home_label;
};
std::span<const JourneyInfo> autoplay_journeys();
const JourneyInfo& journey_info(AutoplayOptions::Journey journey);

// Checks the options, runs the bot and prints its events and summary to `out`. Returns the exit
// code: 0 when the run went as asked (the levels won; in endless mode the fight was fought until
// death or the time limit), 1 when it did not (stuck on a screen, levels not won in time), 2 for
// options that do not go together or a game that cannot start.
int run_autoplay(const AutoplayOptions& options, std::ostream& out);

// The golden run: the level journey for 3 levels from a fresh data folder, then a minute of free
// play on the same folder, recorded. `base` gives the seed, the frame rate and the assets.
std::vector<GoldenCheckpoint> record_golden_autoplay(const AutoplayOptions& base, bool keep_text);

}  // namespace gw
