/*
 * Plays the game without a person: a bot taps the real buttons and holds the real controls, and a
 * report of the run is printed. run_autoplay launches the app and then repeats Bot::step, the
 * input service's begin_frame and the host's frame, until the bot is done or the game time is up.
 * step() reads what the last frame left, notices a newly loaded screen and passes control to the
 * handler for that scene's name. Handlers share plans that outlive a screen, such as going home or
 * buying rounds, through members of the bot. record_golden_autoplay runs two such journeys in one
 * data folder and records them through the frame hooks.
 */
#include "autoplay.hpp"

#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game_app.hpp"
#include "level/chapter_goal.hpp"
#include "level/head.hpp"
#include "level/level_manager.hpp"
#include "level/mutent.hpp"
#include "level/tutorial_manager.hpp"
#include "level/tutorial_mutent.hpp"
#include "menus/item.hpp"
#include "menus/level_selection.hpp"
#include "platform/app/input_state.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/fps/aim.hpp"
#include "platform/fps/fps_hooks.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/fps/mouse_look.hpp"
#include "platform/fps/weapon.hpp"
#include "platform/fps/weapon_set.hpp"
#include "platform/nav/nav_mesh_service.hpp"
#include "platform/persist/atomic_file.hpp"
#include "platform/persist/data_folder.hpp"
#include "platform/persist/storage.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "progress/progress_keys.hpp"
#include "query.hpp"
#include "store/gun.hpp"
#include "store/select_weapon.hpp"
#include "store/selectin_save.hpp"
#include "store/weapon_baughted_system.hpp"
#include "story/type_writer_effect.hpp"

namespace gw {

namespace fs = std::filesystem;

class Mutent;

namespace {

using Store = KorvCustomization::WeaponBaughtedSystem;

// 180 / pi. Angles are kept in degrees here; dividing by this gives the radians that sin and cos
// take.
constexpr float kRad2Deg = 57.29577951308232f;
// How fast the bot turns its view: a quick thumb on a phone, not a snap.
constexpr float kTurnDegreesPerSecond = 540.f;
// Used while nobody is in sight and for the tutorial's turning step: 3 degrees a frame at 60
// frames a second, a full circle in two seconds.
constexpr float kScanDegreesPerSecond = 180.f;
// Hit points under which a zombie this close makes the bot back away.
constexpr float kHurtHitPoints = 50.f;
// Measured along the ground, ignoring height. The bot retreats when the nearest zombie is closer
// than this and its own hit points are below the limit above.
constexpr float kBackOffDistance = 4.f;
// Without any progress (a scene opened, a tap that did something, a kill) for this long the bot
// gives up: menus answer within seconds, a level should see a kill within minutes.
constexpr double kMenuPatience = 60;
constexpr double kFightPatience = 180;
// A level lost this many times in a row is not going to be won by this bot.
constexpr int kMaxDeathsInARow = 5;
// Zombies looked at per frame, nearest first, and sight lines drawn to them.
constexpr std::size_t kZombiesLookedAt = 8;
constexpr int kSightLines = 4;

// CPU time of the calling thread, so neither sleeping in a real-time run nor work done on other
// threads is counted.
double thread_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 when unknown.
long proc_status_kb(const char* key) {
    // The colon is part of what is compared, so a key does not match a longer name that starts the
    // same way. atol skips the blanks after it and stops before "kB". A file that cannot be opened
    // gives 0 as well.
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.compare(0, k.size(), k) == 0) return std::atol(line.c_str() + k.size());
    return 0;
}

std::string mb(long kb) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(kb) / 1024.0);
    return buf;
}

// Rounds to tenths before splitting, so the seconds never show as 60: 59.96 becomes 600 tenths and
// prints as 1:00.0.
std::string clock_text(double seconds) {
    const long tenths = std::lround(seconds * 10);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld.%ld", tenths / 600, (tenths / 10) % 60, tenths % 10);
    return buf;
}

std::string seconds_text(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

// Brings an angle into the range from -180 up to but not including 180, so a turn goes the short
// way round. 190 gives -170, and -190 gives 170. fmod keeps the sign of its input, hence the
// correction for negative results.
float wrap180(float deg) {
    deg = std::fmod(deg + 180.f, 360.f);
    if (deg < 0) deg += 360.f;
    return deg - 180.f;
}

Vec3 flat(const Vec3& v) {
    return {v.x, 0.f, v.z};
}

// Distance on the ground. Height is left out, so a difference in level does not make a zombie or a
// path corner seem farther away.
float flat_distance(const Vec3& a, const Vec3& b) {
    const Vec3 d = flat(b - a);
    return std::sqrt(dot(d, d));
}

// A field or working state of a component as the registry writes it ("count", "lstIndex", ...).
Json state_of(const TypeRegistry& reg, Component& c, const std::string& name) {
    // find_field also sets self to the address the field is read from, and write() needs both. A
    // name the registry does not have throws std::logic_error.
    void* self = nullptr;
    const FieldInfo* f = find_field(reg, c, name, self);
    if (!f) throw std::logic_error("no field '" + name + "' on " + c.object().path());
    return f->write(self, WriteContext{&reg});
}

int int_state(const TypeRegistry& reg, Component& c, const std::string& name) {
    return state_of(reg, c, name).get<int>();
}

// Walks up the parents from o. An object counts as within itself, so a hit on the root's own
// collider is accepted too.
bool within(const Object& o, const Object& root) {
    for (const Object* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// Prices are stored as text. The whole text must be a number from 0 to INT32_MAX: "1200" gives
// 1200, while "1200x" stops after four of its five characters and gives -1. The purchase plan
// passes over guns priced -1.
int price_of(const Gun& g) {
    try {
        std::size_t used = 0;
        long long v = std::stoll(g.gunPrice, &used);
        if (used != g.gunPrice.size() || v < 0 || v > INT32_MAX) return -1;
        return static_cast<int>(v);
    } catch (const std::exception&) {
        return -1;
    }
}

// The store's upgrade rows, in the order of the store's info panel.
struct UpgradeRow {
    int item;  // UpGradeGun's number and the row's place under `info`
    const char* name;
};
// The code also looks rows up by item number when it names an upgrade, so an entry's place in this
// table must equal its item.
constexpr UpgradeRow kRows[] = {{0, "damage"}, {1, "clip"}, {2, "ammo"}, {3, "fire rate"}};

// The fire rate's price is not a whole number. It is rounded up so that the check against the
// purse does not come out too low: 99.2 counts as 100.
int upgrade_price(const Gun& g, int item) {
    switch (item) {
        case 0:
            return g.damagePrice;
        case 1:
            return g.clipPrice;
        case 2:
            return g.ammoPrice;
        default:
            return static_cast<int>(std::ceil(g.fireRatePrice));
    }
}

// The value as text, read before and after a purchase so that the event line can show the change.
// The default case is the fire rate, printed as seconds with three significant digits.
std::string upgrade_value(const Gun& g, int item) {
    switch (item) {
        case 0:
            return std::to_string(g.damage);
        case 1:
            return std::to_string(g.clipCapecity);
        case 2:
            return std::to_string(g.ammo);
        default: {
            std::ostringstream s;
            s << std::setprecision(3) << g.fireRate << " s";
            return s.str();
        }
    }
}

// sample() fills in everything except the zombies, which the main loop adds from the bot. Both
// frame costs are CPU microseconds of the thread that runs the frames.
struct MinuteStats {
    double minute = 0;  // game minutes at the end of the sample
    double median_us = 0, p95_us = 0;
    long rss_kb = 0;
    std::size_t zombies = 0;  // alive at the end of the sample
};

// What the summary reports, added up over the whole run. Chapters are counted in wins as well, so
// levels won are wins less chapters. start_coins stays -1 until a screen that shows the purse has
// been seen.
struct Totals {
    int wins = 0, deaths = 0, kills = 0, head_shots = 0;
    int tutorials = 0, chapters = 0, lines_read = 0;
    int coins_from_kills = 0, bonus_coins = 0, coins_spent = 0;
    int start_coins = -1;
    std::vector<std::string> bought;
    int upgrades = 0;
    std::vector<std::pair<int, int>> stars;  // level number, stars
    int store_visits = 0;
    int engine_errors = 0;
};

// Decides the input for one frame at a time. It holds references to the app's host, the options
// and the output stream, so they must outlive its use, and it must not be stepped once the app is
// gone. Members without a screen's own reset, such as the totals and the plans, carry over from
// scene to scene.
class Bot {
  public:
    using Journey = AutoplayOptions::Journey;

    Bot(GameApp& app, const AutoplayOptions& o, std::ostream& out, int levels_wanted)
        : host_(app.host()),
          reg_(app.registry()),
          o_(o),
          out_(out),
          levels_wanted_(levels_wanted),
          phase_(o.journey == Journey::All ? Journey::Tutorial : o.journey) {}

    // Reads what the last frame did and decides this frame's input and taps.
    void step();
    bool done() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& why() const { return why_; }
    const Totals& totals() const { return t_; }
    bool reached_fight() const { return reached_fight_; }
    // Zombies alive in the level on show at the last look (0 outside a level).
    std::size_t live_zombies() const { return scene_ == "GamePlay" ? live_zombies_ : 0; }
    // A line in the event stream (the run's figures every few minutes).
    void note(const std::string& text) { event(text); }
    // Just marks the run as over; the main loop looks at done() when step() returns. Code that
    // calls this should return right away, because a second call would overwrite the first reason.
    void stop(bool ok, std::string why) {
        done_ = true;
        failed_ = !ok;
        why_ = std::move(why);
    }

  private:
    // Time by frames run, not by the wall clock, so the bot's waits and limits come out the same
    // whether or not the run is held to real time. At 60 fps frame 90 is 1.5 s.
    double now() const { return static_cast<double>(host_.clock().frame) / o_.fps; }
    // Each line is flushed, so a long run can be followed while it goes on.
    void event(const std::string& text) {
        out_ << std::setw(9) << clock_text(now()) << "  " << text << "\n";
        out_.flush();
    }
    // Restarts the patience that step() checks. Anything that shows the run is getting somewhere
    // has to call it.
    void progress() { progress_at_ = now(); }
    InputState& input() { return host_.service<InputState>(); }

    // Taps `b` as a finger would (between frames). False (and the run ends) when it does not take.
    bool tap(Button* b, const std::string& what, bool announce = true);
    // The clickable button whose editor binding calls `op`, within `under` (the whole scene when
    // null); null when there is none.
    Button* button_for(std::string_view op, Object* under = nullptr);

    void on_scene_opened();
    void watch_log();
    void home_screen();
    void level_selection();
    void store();
    void game_play();
    void tutorial();
    void cutscene();
    // The way of play the bot is on now: the journey, or the current leg of the whole tour.
    bool on(Journey j) const { return phase_ == j; }
    // The whole tour goes on to its next leg; false when there is none (the run is over).
    bool next_leg();

    Host& host_;
    const TypeRegistry& reg_;
    const AutoplayOptions& o_;
    std::ostream& out_;
    int levels_wanted_;  // 0: no limit
    // Fixed for a single journey. In the whole tour it starts at the tutorial and next_leg() moves
    // it on.
    Journey phase_;
    int leg_wins_ = 0;  // levels or chapters won on this leg
    Totals t_;

    bool done_ = false, failed_ = false;
    std::string why_;
    bool reached_fight_ = false;
    // Index of the first log line not looked at yet, so an error is counted once.
    std::size_t log_seen_ = 0;
    std::size_t sounds_seen_ = 0;
    // Plain pointers, refilled on each pass of the fight and not to be kept beyond it. The
    // longer-lived list below uses references that turn null when a zombie is gone.
    std::vector<std::pair<float, Mutent*>> zombies_;  // this frame's live zombies by distance
    std::size_t live_zombies_ = 0;
    std::vector<Ref<Mutent>> mutents_;  // every zombie of the scene, alive or not
    // The component count at the last search for zombies. It and the time below decide when the
    // scene is searched again.
    std::size_t components_seen_ = 0;
    double mutents_at_ = -100;

    // --- the screen on show ---
    std::string scene_;
    Ref<Object> scene_marker_;  // a root of the loaded scene: gone once another scene loads
    // Tells "no root was found to watch" from "the watched root is gone"; an empty marker alone
    // could mean either.
    bool marked_ = false;
    double opened_at_ = 0;
    // The menus do nothing before this time, which leaves room for panels and page moves to settle
    // after a tap.
    double next_action_ = 0;
    double progress_at_ = 0;
    bool left_ = false;  // a tap that leaves this screen was made; wait for the next one

    // --- plans that outlive a screen ---
    bool need_ammo_ = false;  // out of rounds: the store should sell ammunition first
    // Set after a visit for rounds that could not buy them. It stops the bot from going back and
    // forth between the fight and the store.
    bool store_was_futile_ = false;
    bool finishing_ = false;  // the last level is won / the endless run is over: go home
    int deaths_in_a_row_ = 0;

    // --- the store ---
    enum class Shop { Plan, Browse, Buy, Upgrade, Play } shop_ = Shop::Plan;
    // Index into the store's list of guns; -1 while there is no target.
    int shop_target_ = -1;
    bool shop_buying_ = false;
    // Where the next round of upgrades starts in kRows, so that the coins are spread over the four
    // rows.
    int shop_row_turn_ = 0;
    int shop_browse_taps_ = 0;
    bool shop_bought_ammo_ = false;

    // --- the tutorial ---
    struct Lesson {
        int step = -1;         // the step last seen
        bool reading = false;  // a dialog list plays: wait for its end before moving on
        bool panel_seen = false;
        double reading_since = 0;
        bool killed = false;
        double panel_at = -1;  // the success panel came up
    } tut_;

    // --- the cutscene ---
    double line_ready_at_ = -1;  // the next button came up for the typed line

    // --- the fight ---
    struct Fight {
        int level = -1;  // level index in level mode, chapter in story mode
        bool endless = false;
        bool story = false;
        int kills_seen = 0, money_seen = 0;
        bool won = false, dead = false, head_shot_on = false;
        double ended_at = 0;
        // Far enough in the past that the bot starts looking round at once when no zombie is in
        // sight at the start.
        double last_seen_at = -100;
        float scanned = 0;  // degrees turned looking for a zombie since the last one seen
        double path_at = -100;
        // find_path writes its corners here. Entries from corner_count on are leftovers and must
        // not be read.
        std::array<Vec3, 32> corners{};
        std::size_t corner_count = 0;
        // Whether reload was pressed last frame. It forces a release between two presses.
        bool reload_down = false;
        int switch_taps = 0;
        double next_switch_at = 0;
        float backing_off_at = 1e9f;  // hit points when it last said it backs off
        bool out_of_ammo = false;
        double started_at = 0;
    } f_;
};

// ---------------------------------------------------------------------------------------------

bool Bot::tap(Button* b, const std::string& what, bool announce) {
    // A null button fails the run here, so callers can pass the result of button_for straight in
    // without a test of their own.
    if (!b) {
        stop(false, "no button to tap for " + what + " on " + scene_);
        return false;
    }
    // click() reports whether the button took the tap. A refusal ends the run with the button's
    // path in the message, and only a tap that took counts as progress.
    const ClickStatus s = b->click();
    if (s != ClickStatus::Clicked) {
        stop(false, "the " + what + " button (" + b->object().path() +
                        ") did not take the tap: " + describe(s));
        return false;
    }
    if (announce) event("tapped " + what);
    progress();
    return true;
}

// Returns the first match in the host's component order. Buttons that cannot be clicked now are
// passed over, so a hidden panel with the same operation does not get in the way; `under` narrows
// the search when two panels on show share one.
Button* Bot::button_for(std::string_view op, Object* under) {
    for (Component* c : host_.components()) {
        auto* b = dynamic_cast<Button*>(c);
        if (!b || b->destroyed() || b->can_click() != ClickStatus::Clicked) continue;
        if (under && !within(b->object(), *under)) continue;
        for (const Binding& binding : b->bindings())
            if (binding.op == op) return b;
    }
    return nullptr;
}

void Bot::watch_log() {
    const auto& lines = host_.log().lines();
    if (log_seen_ > lines.size()) log_seen_ = 0;  // cleared
    for (; log_seen_ < lines.size(); ++log_seen_)
        if (lines[log_seen_].level == LogLevel::Error) {
            ++t_.engine_errors;
            event("engine error: " + lines[log_seen_].text);
        }
}

// Resets what belongs to one screen. Plans such as need_ammo_ and finishing_ are left alone,
// because the next screen acts on them.
void Bot::on_scene_opened() {
    opened_at_ = now();
    next_action_ = now() + 0.5;  // a player looks before tapping
    left_ = false;
    progress();
    // Controls held on the previous screen are let go, so the player does not walk or fire on its
    // own in the new one.
    input().release_all();
    if (scene_ == "GunSelection") {
        shop_ = Shop::Plan;
        shop_target_ = -1;
        shop_buying_ = false;
        shop_browse_taps_ = 0;
        shop_bought_ammo_ = false;
        ++t_.store_visits;
        event("scene GunSelection (the weapon store)");
        return;
    }
    if (scene_ == "GamePlayTutorial") {
        tut_ = Lesson{};
        event("scene GamePlayTutorial (the tutorial)");
        return;
    }
    if (scene_ == "CutScenes") {
        line_ready_at_ = -1;
        // The stored index starts at 0, the shown chapter at 1.
        const int chapter = host_.service<persist::Storage>().prefs().get_int(keys::StoryIndex, 0);
        event("scene CutScenes: chapter " + std::to_string(chapter + 1));
        return;
    }
    if (scene_ != "GamePlay") {
        event("scene " + scene_);
        return;
    }
    // The zombie list is emptied along with the fight, and the time of the last search is set far
    // back, so the first pass looks the scene's zombies up afresh.
    f_ = Fight{};
    live_zombies_ = 0;
    mutents_.clear();
    components_seen_ = 0;
    mutents_at_ = -100;
    f_.started_at = now();
    reached_fight_ = true;
    persist::ProgressStore& p = host_.service<persist::Storage>().prefs();
    f_.story = p.get_int(keys::StoryMode, 0) == 1;
    // Free play has no flag of its own here: it is the case where neither the story nor a chosen
    // level is set. The story is tested first and wins over a leftover level choice.
    f_.endless = !f_.story && p.get_int(keys::isLevelSelection, 0) != 1;
    f_.level = p.get_int(f_.story ? keys::StoryIndex : keys::SelectedLevel, 0);
    std::string what = f_.endless ? std::string("free play")
                       : f_.story ? "story chapter " + std::to_string(f_.level + 1)
                                  : "level " + std::to_string(f_.level + 1);
    if (LevelManager* lm = host_.find_first<LevelManager>()) {
        // Starting values for the differences taken in game_play. A run that opens with 500 coins
        // must not report them as earned by its first kill.
        f_.kills_seen = lm->total_zombie_killed();
        f_.money_seen = lm->money;
        if (!f_.endless && !f_.story)
            what += ", " + std::to_string(lm->kill_target()) + " kills to win";
        what += ", " + std::to_string(lm->money) + " coins";
    }
    // Done at each opening, since it is set on the player found in this scene.
    if (o_.invulnerable)
        if (FPSPlayer* player = host_.find_first<FPSPlayer>()) player->invulnerable = true;
    event("scene GamePlay: " + what + (o_.invulnerable ? " (invulnerable)" : ""));
}

void Bot::step() {
    // The log is read even on the step after which nothing more is decided, and before the screen
    // is looked at, so errors of the last frame come first in the event stream.
    watch_log();
    if (done_) return;

    // A new screen: another scene name, or the same scene loaded again (restart, next level).
    const std::string& active = host_.active_scene();
    if (active != scene_ || (marked_ && !scene_marker_)) {
        scene_ = active;
        scene_marker_ = {};
        // Roots that survive scene loads cannot serve as a marker: they would still be there after
        // a restart and hide it. If no other root exists, a new screen is recognised by its name
        // alone.
        for (Object* r : host_.roots())
            if (!r->survives_scene_loads()) {
                scene_marker_ = Ref<Object>(r);
                break;
            }
        marked_ = static_cast<bool>(scene_marker_);
        on_scene_opened();
    }

    // The limit is in game time without progress: 60 s in a menu is 3600 frames at 60 fps. A scene
    // with no handler below also ends here, as nothing then calls progress().
    const double patience = scene_ == "GamePlay" ? kFightPatience : kMenuPatience;
    if (now() - progress_at_ > patience) {
        stop(false, "stuck on " + scene_ + ": nothing happened for " + seconds_text(patience));
        return;
    }

    if (scene_ == "HomeScreen")
        home_screen();
    else if (scene_ == "LevelSelection")
        level_selection();
    else if (scene_ == "GunSelection")
        store();
    else if (scene_ == "GamePlay")
        game_play();
    else if (scene_ == "GamePlayTutorial")
        tutorial();
    else if (scene_ == "CutScenes")
        cutscene();
}

bool Bot::next_leg() {
    // A single journey has no further legs, so the caller ends the run.
    if (o_.journey != Journey::All) return false;
    // The whole tour: tutorial, levels, story, free play.
    static constexpr Journey kTour[] = {Journey::Tutorial, Journey::Level, Journey::Story,
                                        Journey::Endless};
    // Stops one short of the end because the last leg has no successor; from free play the loop
    // finds nothing and the result is false.
    for (std::size_t i = 0; i + 1 < std::size(kTour); ++i)
        if (kTour[i] == phase_) {
            // Plans and counters of the finished leg are cleared along with the move. A finishing_
            // left set would send the new leg home after its first win.
            phase_ = kTour[i + 1];
            finishing_ = false;
            leg_wins_ = 0;
            deaths_in_a_row_ = 0;
            need_ammo_ = false;
            store_was_futile_ = false;
            event(std::string("next: ") + (phase_ == Journey::Level   ? "the levels"
                                           : phase_ == Journey::Story ? "the story"
                                                                      : "free play"));
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Menus

void Bot::home_screen() {
    if (left_ || now() < next_action_) return;
    // The purse is noted once, the first time it is seen; later visits find the value set.
    if (SelectinSave* ss = host_.find_first<SelectinSave>(); ss && t_.start_coins < 0)
        t_.start_coins = ss->money;

    // The consent panel covers the menu until the terms are agreed to.
    if (Button* agree = button_for("OnPPAgreeButtonClick")) {
        // left_ stays set until another screen is opened, so the menu is not tapped again while
        // the change is under way.
        if (tap(agree, "Agree (the privacy terms)")) left_ = true;
        return;
    }
    // At the end of a leg the tour moves on and the code below taps the new leg's entry in the
    // same pass. Without a next leg the run ends well.
    if (finishing_ && !next_leg()) {
        stop(true, "");
        return;
    }
    // Read after next_leg(), which may just have changed the leg.
    const bool endless = on(Journey::Endless);
    // Free play goes straight into a fight from this menu, so a need for rounds is met by visiting
    // the store first, unless an earlier visit brought nothing.
    if (endless && need_ammo_ && !store_was_futile_) {
        if (tap(button_for("Store_btn_click"), "Store")) left_ = true;
        return;
    }
    // Buttons are found by the operation bound to them, not by their caption. The choices below
    // for the shown name must stay in step with these.
    const char* op = endless                 ? "Untold_btn_click"
                     : on(Journey::Tutorial) ? "Tutorial_btn_click"
                     : on(Journey::Story)    ? "Story_btn_click"
                                             : "Play_btn_click";
    const char* name = endless                 ? "Free Play"
                       : on(Journey::Tutorial) ? "Tutorial"
                       : on(Journey::Story)    ? "Story"
                                               : "Play";
    if (tap(button_for(op), name)) left_ = true;
}

void Bot::level_selection() {
    if (left_ || now() < next_action_) return;
    auto* ls = host_.find_first<LevelSelection::LevelSelection>();
    Object* pages = ls ? ls->pageParent.get() : nullptr;
    if (!pages) {
        stop(false, "the level selection has no pages");
        return;
    }
    // The open level: the one item of the grid showing the open-level button.
    int page = 0, level = 0, found_page = -1, found_level = -1;
    Button* open = nullptr;
    for (Object* p : pages->children()) {
        for (Object* row : p->children())
            for (Object* item : row->children()) {
                auto* it = item->get_component<LevelSelection::Item>();
                Object* bg = it ? it->info.levelActiveBg.get() : nullptr;
                if (bg && bg->active_in_hierarchy() && !open) {
                    open = bg->get_component<Button>();
                    found_page = page;
                    found_level = level;
                }
                ++level;
            }
        ++page;
    }
    if (!open) {
        stop(false, "the level selection shows no open level");
        return;
    }
    // Page to it first when another page is on show (the left arrow shows the next page).
    const int shown = int_state(reg_, *ls, "lstIndex");
    if (shown != found_page) {
        // One page a tap; the pause lets the page move before the shown index is read again on a
        // later pass.
        if (tap(ls->leftBtn.get(), "the page arrow")) next_action_ = now() + 0.8;
        return;
    }
    if (tap(open, "level " + std::to_string(found_level + 1) + " (the open level)")) left_ = true;
}

void Bot::store() {
    if (left_ || now() < next_action_) return;
    Store* s = host_.find_first<Store>();
    // The purse component sits on the same object as the store. Both are needed, as well as the
    // list of guns.
    SelectinSave* ss = s ? s->object().get_component<SelectinSave>() : nullptr;
    if (!s || !ss || !s->guns) {
        stop(false, "the store scene has no store");
        return;
    }
    if (t_.start_coins < 0) t_.start_coins = ss->money;
    if (on(Journey::Tutorial)) {
        // The tutorial's next button leads here: that leg is over.
        if (!next_leg()) {
            stop(true, "");
            return;
        }
        if (tap(button_for("BackBtnClick"), "Back (store)")) left_ = true;
        return;
    }
    // The not-enough-coins dialog: close it, as a player would.
    if (Object* dialog = s->InsuffitientMoney.get(); dialog && dialog->active_in_hierarchy()) {
        Button* close = nullptr;
        // The loop does not stop at a match, so the last clickable button inside the dialog is the
        // one tapped. If there is none, tap() fails the run.
        for (Component* c : host_.components())
            if (auto* b = dynamic_cast<Button*>(c);
                b && within(b->object(), *dialog) && b->can_click() == ClickStatus::Clicked)
                close = b;
        tap(close, "Close (not enough coins)");
        next_action_ = now() + 0.3;
        return;
    }
    const int count = int_state(reg_, *s, "count");
    const int shown = int_state(reg_, *s, "lastIndex");
    if (count != shown) return;  // the switch animation is still running
    std::vector<Gun>& guns = *s->guns;
    const int n = static_cast<int>(guns.size());

    switch (shop_) {
        case Shop::Plan: {
            // The best gun it can afford: the dearest offered one not owned yet.
            int buy = -1;
            // Candidates are offered, not owned, sensibly priced and within the purse. With 500
            // coins and prices 300, 450, 450 and 800, the third gun is chosen: 800 is too dear,
            // and a tie goes to the later one.
            for (int i = 0; i < n; ++i) {
                const Gun& g = guns[static_cast<std::size_t>(i)];
                const int price = price_of(g);
                if (!g.avaialbal || g.isBaughted || price < 0 || price > ss->money) continue;
                if (buy < 0 || price >= price_of(guns[static_cast<std::size_t>(buy)])) buy = i;
            }
            int best_owned = -1;
            // With nothing to buy, the dearest owned gun is the one to upgrade, chosen by the same
            // rule for ties.
            for (int i = 0; i < n; ++i) {
                const Gun& g = guns[static_cast<std::size_t>(i)];
                if (!g.avaialbal || !g.isBaughted) continue;
                if (best_owned < 0 ||
                    price_of(g) >= price_of(guns[static_cast<std::size_t>(best_owned)]))
                    best_owned = i;
            }
            // Remembers why the target is being brought on show, since Browse leads to Buy or to
            // Upgrade. With neither a purchase nor an owned gun, the visit goes straight to Play.
            shop_buying_ = buy >= 0;
            shop_target_ = buy >= 0 ? buy : best_owned;
            shop_ = shop_target_ < 0 ? Shop::Play : Shop::Browse;
            shop_row_turn_ = 0;
            return;
        }
        case Shop::Browse: {
            if (count == shop_target_) {
                shop_ = shop_buying_ ? Shop::Buy : Shop::Upgrade;
                return;
            }
            // A bound of about two rounds: with 6 guns the 15th attempt ends the run. It stops an
            // endless search for a gun that the store never brings on show.
            if (++shop_browse_taps_ > 2 * n + 2) {
                stop(false,
                     "the store never showed " + guns[static_cast<std::size_t>(shop_target_)].name);
                return;
            }
            // The shorter way round among all guns (the store skips those not offered).
            const int ahead = ((shop_target_ - count) % n + n) % n;
            const bool next = ahead <= n - ahead;
            tap(button_for(next ? "NextBtnClick" : "PreviousBtnClick"),
                next ? "Next (gun)" : "Previous (gun)", false);
            next_action_ = now() + 0.1;
            return;
        }
        case Shop::Buy: {
            Gun& g = guns[static_cast<std::size_t>(shop_target_)];
            const int before = ss->money;
            if (!tap(s->buyGunBtn.get(), "Buy", false)) return;
            // Whether the purchase went through is read from the gun itself, and its cost from the
            // change in the purse. The stage moves on either way, so a refused purchase is not
            // tried again.
            if (g.isBaughted) {
                t_.coins_spent += before - ss->money;
                t_.bought.push_back(g.name);
                event("bought " + g.name + " for " + std::to_string(before - ss->money) +
                      " coins, " + std::to_string(ss->money) + " left");
            }
            shop_ = Shop::Upgrade;
            next_action_ = now() + 0.3;
            return;
        }
        case Shop::Upgrade: {
            // Upgrades go to the gun on show, which the browsing has just made the target.
            Gun& g = guns[static_cast<std::size_t>(count)];
            Object* info = s->info.get();
            // Ammunition first when the gun is short of rounds, then the rows in turn.
            const bool short_of_rounds = need_ammo_ || g.ammo < 2 * std::max(g.clipCapecity, 1);
            std::vector<int> order;
            if (short_of_rounds) order.push_back(2);
            // Starts at the row whose turn it is and goes once round: turn 1 gives rows 1, 2, 3,
            // 0. Ammunition may stand in the list twice, which does no harm since the pass ends at
            // the first tap.
            for (int k = 0; k < 4; ++k)
                order.push_back(kRows[(shop_row_turn_ + k) % 4].item);
            for (int item : order) {
                // Relies on the panel's layout: child `item` of the info panel is the row, and the
                // row's third child holds the button.
                Object* row = info ? info->child(static_cast<std::size_t>(item)) : nullptr;
                Object* button = row ? row->child(2) : nullptr;
                Button* b = button ? button->get_component<Button>() : nullptr;
                if (!b || b->can_click() != ClickStatus::Clicked) continue;  // at its best
                const int price = upgrade_price(g, item);
                // Too dear for now; a cheaper row later in the order may still be within reach.
                if (price > ss->money) continue;
                const std::string was = upgrade_value(g, item);
                const int before = ss->money;
                if (!tap(b, "Upgrade", false)) return;
                // Counted just when the purse went down, so a tap without a sale leaves the totals
                // alone.
                if (ss->money < before) {
                    t_.coins_spent += before - ss->money;
                    ++t_.upgrades;
                    if (item == 2) shop_bought_ammo_ = true;
                    event("upgraded " + g.name + " " + kRows[item].name + " " + was + " -> " +
                          upgrade_value(g, item) + " for " + std::to_string(before - ss->money) +
                          " coins, " + std::to_string(ss->money) + " left");
                }
                // Ammunition bought out of need does not use up a turn, so the other rows keep
                // their place in the rotation.
                if (item != 2 || !short_of_rounds) shop_row_turn_ = (shop_row_turn_ + 1) % 4;
                next_action_ = now() + 0.25;
                // One upgrade a pass. The stage stays Upgrade, so the next pass sees the new
                // prices and the new purse.
                return;
            }
            // Reached when no row could be tapped: each was missing, not clickable or too dear.
            shop_ = Shop::Play;
            return;
        }
        case Shop::Play: {
            // The visit was of no use when it sold no ammunition and no gun has been bought in the
            // run so far. The need itself is cleared in both cases, as the store has done what it
            // could.
            if (need_ammo_) {
                store_was_futile_ = !shop_bought_ammo_ && t_.bought.empty();
                need_ammo_ = false;
            }
            if (tap(button_for("PlayBtnClick"), "Play (store)")) left_ = true;
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The fight

void Bot::game_play() {
    LevelManager* lm = host_.find_first<LevelManager>();
    FPSPlayer* player = host_.find_first<FPSPlayer>();
    if (!lm || !player) {
        // The scene gets two seconds of game time to bring up its level run and its player before
        // their absence counts as a failure.
        if (now() - opened_at_ > 2) stop(false, "the level has no level run or no player");
        return;
    }
    InputState& in = input();

    // --- what the last frame did ---
    const int kills = lm->total_zombie_killed();
    // True on one pass alone: f_.won is set below, so the win is counted once although the level
    // stays cleared.
    const bool won_now = lm->isLevelClaar && !f_.won;
    int bonus = 0;
    if (won_now)
        if (Text* b = lm->BounusTxt.get()) {
            // The win bonus is read back from the label on the panel, "+150" giving 150. It is
            // needed to keep the bonus out of the coins earned by kills.
            const std::string& text = b->text();
            bonus = std::atoi(text.c_str() + (text.size() > 0 && text[0] == '+' ? 1 : 0));
        }
    // Head shots: the head-shot voice is heard (the skull may still be up from the last one).
    int head_shots = 0;
    const auto& heard = host_.service<AudioService>().played();
    if (sounds_seen_ > heard.size()) sounds_seen_ = 0;
    if (AudioSource* voice = lm->headShowVoice.get()) {
        const std::string path = voice->object().path();
        // Counts the sounds started since the last pass whose source is the head-shot voice, so
        // two head shots in one frame count as two.
        for (std::size_t i = sounds_seen_; i < heard.size(); ++i)
            if (heard[i].source == path) ++head_shots;
    } else if (Object* skull = lm->HeadShotSkullImage.get()) {
        const bool on = skull->active_in_hierarchy();
        // Without a voice the skull image is watched instead, counting the moment it comes up and
        // not the frames it stays.
        if (on && !f_.head_shot_on) ++head_shots;
        f_.head_shot_on = on;
    }
    // Moved to the end of the record even when nothing matched, so that old sounds are not read
    // again.
    sounds_seen_ = heard.size();
    t_.head_shots += head_shots;
    if (kills > f_.kills_seen) {
        const int dk = kills - f_.kills_seen;
        // Money may have risen from 100 to 230 in the frame of a win with a bonus of 100; the kill
        // itself then earned 30. The kill is reported before the win below, and its totals leave
        // the bonus out.
        const int coins = lm->money - f_.money_seen - bonus;
        t_.kills += dk;
        t_.coins_from_kills += coins;
        std::string text =
            dk == 1 ? "kill " + std::to_string(kills)
                    : std::to_string(dk) + " kills, " + std::to_string(kills) + " so far";
        if (!f_.endless && !f_.story) text += " (" + std::to_string(lm->kill_target()) + " to win)";
        text +=
            ": +" + std::to_string(coins) + " coins (" + std::to_string(lm->money - bonus) + ")";
        if (head_shots > 0) text += head_shots == 1 ? ", head shot" : ", head shots";
        event(text);
        f_.kills_seen = kills;
        f_.money_seen = lm->money - bonus;
        deaths_in_a_row_ = 0;
        progress();
    }
    // From here the purse includes the bonus. Stars and the story's completion are read from the
    // saved preferences, where the game has put them by the time the level counts as cleared.
    if (won_now) {
        f_.won = true;
        f_.ended_at = now();
        ++t_.wins;
        t_.bonus_coins += bonus;
        f_.money_seen = lm->money;
        ++leg_wins_;
        persist::ProgressStore& prefs = host_.service<persist::Storage>().prefs();
        const std::string took = " in " + seconds_text(host_.time() - lm->level_time());
        if (f_.story) {
            ++t_.chapters;
            const bool last = prefs.get_int(keys::StoryIndex_complete, 0) == 1;
            event("win: story chapter " + std::to_string(f_.level + 1) + took + ", bonus +" +
                  std::to_string(bonus) + " coins (" + std::to_string(lm->money) + ")" +
                  (last ? "; the story is complete, the next start is chapter 1 again" : ""));
            if (last) finishing_ = true;
        } else {
            const int stars = prefs.get_int(keys::levelStart(f_.level), 0);
            t_.stars.emplace_back(f_.level + 1, stars);
            event("win: level " + std::to_string(f_.level + 1) + took + ", " +
                  std::to_string(stars) + (stars == 1 ? " star" : " stars") + ", bonus +" +
                  std::to_string(bonus) + " coins (" + std::to_string(lm->money) + ")");
            // A wanted count of 0 means no limit. The count is per leg, so chapters won later in a
            // tour do not mix with it.
            if (levels_wanted_ > 0 && leg_wins_ >= levels_wanted_) finishing_ = true;
        }
        in.release_all();
        progress();
    }
    // Tested after the win, so a frame that brings both counts as won. The flag makes one death
    // count once while the player lies there.
    if (!f_.won && !f_.dead && player->dead()) {
        f_.dead = true;
        f_.ended_at = now();
        ++t_.deaths;
        ++deaths_in_a_row_;
        std::string text = "death: ";
        text += f_.endless ? "free play"
                : f_.story ? "story chapter " + std::to_string(f_.level + 1)
                           : "level " + std::to_string(f_.level + 1);
        text += " after " + seconds_text(now() - f_.started_at) + ", " + std::to_string(kills);
        text += kills == 1 ? " kill" : " kills";
        if (!f_.endless && !f_.story) text += " (" + std::to_string(lm->kill_target()) + " to win)";
        event(text);
        in.release_all();
        progress();
        // Free play has no restart in this bot's plan: the first death sends it home and ends the
        // leg.
        if (f_.endless) finishing_ = true;
    }

    // --- after the level: next, restart or home ---
    if (f_.won || f_.dead) {
        if (left_ || now() - f_.ended_at < (f_.won ? 3.5 : 2.0)) return;  // stars, the fall
        if (f_.dead && !f_.endless && deaths_in_a_row_ >= kMaxDeathsInARow) {
            stop(false, std::string(f_.story ? "story chapter " : "level ") +
                            std::to_string(f_.level + 1) + " lost " +
                            std::to_string(deaths_in_a_row_) + " times in a row");
            return;
        }
        // The search for the button is limited to the panel that fits the outcome, since the
        // operation for going home is also looked for on the pause panel.
        Object* panel = f_.won ? lm->SccessPanel.get() : lm->GameOverPanel.get();
        const char* op = finishing_ ? "Home_btn_click"
                         : f_.won   ? "NextBtnclick"
                                    : "Restart_btn_click";
        const char* name = finishing_ ? "Home" : f_.won ? "Next" : "Restart";
        Button* b = button_for(op, panel);
        if (!b && finishing_) {
            // The panel offers no way home: the run is over all the same.
            event("no Home button on the panel: the run ends here");
            stop(true, "");
            return;
        }
        // left_ is set so that the loading of the next scene is waited for. A restart keeps the
        // scene's name and is noticed by its marker.
        if (tap(b, name)) left_ = true;
        return;
    }
    if (left_) return;

    MouseLook* look = player->mouse_look();
    WeaponSet* set = player->weaponObj ? player->weaponObj->get_component<WeaponSet>() : nullptr;
    if (!look || !set) {
        stop(false, "the player has no view or no weapons");
        return;
    }
    Weapon* weapon = set->current();
    const float dt = static_cast<float>(1.0 / o_.fps);
    // The most the view may turn in one frame, for yaw and pitch separately: 540 degrees a second
    // at 60 fps gives 9 degrees.
    const float max_turn = kTurnDegreesPerSecond * dt;
    const Vec3 eye = look->object().position();
    const Vec3 feet = player->object().position();
    PhysicsWorld& physics = host_.service<PhysicsWorld>();
    // The player's own layer is left out, because a line that starts at the eye would otherwise
    // end on the player's own collider.
    const uint32_t sight_mask = kAllLayers & ~(1u << kPlayerLayer);

    // --- the zombies: the nearest one in sight, and the nearest one at all ---
    // The zombies of the scene, looked up again when components came or went (and once a
    // second, for a frame where as many went as came).
    if (host_.components().size() != components_seen_ || now() - mutents_at_ >= 1.0) {
        components_seen_ = host_.components().size();
        mutents_at_ = now();
        mutents_.clear();
        for (Component* c : host_.components())
            if (auto* m = dynamic_cast<Mutent*>(c); m && !m->destroyed()) mutents_.emplace_back(m);
    }
    zombies_.clear();
    for (const Ref<Mutent>& r : mutents_) {
        Mutent* m = r.get();
        // The list holds dead and switched-off zombies too; here just the ones that can still
        // fight are kept, with their distance from the player's feet.
        if (!m || !m->is_active_and_enabled() || m->is_dead()) continue;
        zombies_.push_back({flat_distance(feet, m->object().position()), m});
    }
    // Taken before the cut to the nearest few, so the reports give the whole crowd.
    live_zombies_ = zombies_.size();
    // A player checks the closest few; the rest are behind them or far off.
    const std::size_t looked_at = std::min<std::size_t>(zombies_.size(), kZombiesLookedAt);
    // Puts just the closest few in order, which is cheaper than sorting a crowd of hundreds. The
    // front is then the nearest, and entries past the cut are in no order.
    std::partial_sort(zombies_.begin(), zombies_.begin() + static_cast<std::ptrdiff_t>(looked_at),
                      zombies_.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    Mutent* nearest = zombies_.empty() ? nullptr : zombies_.front().second;
    const float nearest_distance = zombies_.empty() ? 1e9f : zombies_.front().first;
    Mutent* target = nullptr;
    Vec3 target_point{};
    float target_distance = 1e9f;
    // The input still holds what was set for the last frame, because this frame's controls are set
    // at the end of the function.
    const bool moving_last = in.move().x != 0 || in.move().y != 0;
    // The sight lines see the colliders where this frame's own sync put them (a frame behind
    // the zombies' last step, as a player's eyes are): the bot takes no sync work off the frame.
    const bool auto_sync = physics.auto_sync();
    physics.set_auto_sync(false);
    // Sight lines cost about as much as the crowd is big (every zombie's notice volume lies
    // across them): a few a frame, the nearest zombies first.
    int sight_lines = 0;
    for (std::size_t i = 0; i < looked_at && !target && sight_lines < kSightLines; ++i) {
        Mutent* m = zombies_[i].second;
        Object& root = m->object();
        // Standing still it goes for the head; on the move (or when the head is hidden) the body
        // is the surer shot.
        Head* head = root.get_component_in_children<Head>();
        const bool for_head = head && !moving_last;
        // Without a visible purpose for the head, both entries are the body, and just the first is
        // tried.
        const Vec3 points[2] = {for_head ? aim_point_of(head->object()) : aim_point_of(root),
                                aim_point_of(root)};
        // The nearest zombie gets a second line, to the body, when its head is hidden; the others
        // get one. So the four lines may go to the nearest zombie twice and to two more.
        for (int k = 0; k < (for_head && i == 0 ? 2 : 1) && sight_lines < kSightLines; ++k) {
            const Vec3& pt = points[k];
            ++sight_lines;
            RaycastHit hit;
            // A line that hits nothing, or that hits a part of this zombie first, is a clear view.
            // When something else is struck first, the next point is tried.
            if (physics.linecast(eye, pt, sight_mask, QueryTriggers::Ignore, &hit) &&
                !(hit.object && within(*hit.object.get(), root)))
                continue;
            target = m;
            target_point = pt;
            target_distance = zombies_[i].first;
            break;
        }
    }
    // Nothing between here and the switch-off returns early, so the former setting is put back on
    // each pass.
    physics.set_auto_sync(auto_sync);

    // --- weapon in hand: the best owned gun that still has rounds ---
    auto score = [](const Weapon& w) {
        // Damage a second, with fireRate as the seconds between shots: 30 every 0.1 s scores 300
        // and beats 100 every 0.5 s with 200. The lower bound of 0.05 avoids a division by zero.
        return static_cast<float>(w.damage) / std::max(w.fireRate, 0.05f);
    };
    Weapon* best = nullptr;
    bool any_rounds = false;
    for (int i = 0; i < static_cast<int>(set->weaponOrder.size()); ++i) {
        Weapon* w = set->weapon_at(i);
        // A gun counts when it is owned and has rounds in the clip or in reserve. If none does,
        // any_rounds stays false and the bot is out of ammunition.
        if (!w || !w->haveWeapon || w->ammo + w->bulletsLeft <= 0) continue;
        any_rounds = true;
        if (!best || score(*w) > score(*best)) best = w;
    }
    // The button steps through the guns one at a time, so it is tapped every half second until the
    // wanted gun is in hand. After 12 taps in one fight the bot makes do with what it holds.
    if (best && best != weapon && f_.switch_taps < 12 && now() >= f_.next_switch_at) {
        if (auto* sw = host_.find_first<SelectWeapon>()) {
            Object* holder = sw->changeButton.get();
            if (Button* right = holder ? button_for("RightBtnClick", holder) : nullptr) {
                if (f_.switch_taps == 0) event("switching to " + best->object().name());
                tap(right, "weapon switch", false);
                ++f_.switch_taps;
                f_.next_switch_at = now() + 0.5;
            }
        }
    }
    if (!any_rounds && !f_.out_of_ammo) {
        f_.out_of_ammo = true;
        event("out of ammunition");
    }
    // (A story chapter is not left for rounds: home would end the story.)
    if (f_.out_of_ammo && !f_.story && !store_was_futile_ && now() >= next_action_) {
        // Off to the store for rounds: pause, then home.
        need_ammo_ = true;
        in.release_all();
        if (lm->GamePausePanel && lm->GamePausePanel->active_in_hierarchy()) {
            if (tap(button_for("Home_btn_click", lm->GamePausePanel.get()), "Home (to buy rounds)"))
                left_ = true;
        } else {
            tap(button_for("Pause_btn_click"), "Pause");
            next_action_ = now() + 0.3;
        }
        return;
    }

    // --- look, fire, reload ---
    const float sens_x = std::max(look->sensitivityX, 1e-3f);
    const float sens_y = std::max(look->sensitivityY, 1e-3f);
    // With no target the pitch error brings the view back to level, undoing the last aim up or
    // down.
    float yaw_err = 0, pitch_err = -look->pitch;
    if (target) {
        const Vec3 d = target_point - eye;
        // Yaw 0 looks along z and grows towards x, so a target at (1, 1) in x and z lies at 45
        // degrees. The error is wrapped, so a target behind the view is reached by the shorter
        // turn.
        yaw_err = wrap180(std::atan2(d.x, d.z) * kRad2Deg - look->yaw);
        pitch_err = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRad2Deg - look->pitch;
        f_.last_seen_at = now();
        f_.scanned = 0;
    } else if (now() - f_.last_seen_at > 1.0) {
        // Nobody in sight: look around.
        yaw_err = kScanDegreesPerSecond * dt;
        f_.scanned += yaw_err;
    }
    // After this frame's turn the view is on the target when the whole error fits in one turn.
    const bool on_target =
        target && std::fabs(yaw_err) <= max_turn && std::fabs(pitch_err) <= max_turn;
    // Keeps 5 percent inside the weapon's reach, since the distance is along the ground and the
    // target may be moving away.
    const bool in_range = weapon && target && target_distance <= weapon->range * 0.95f;
    const bool fire =
        on_target && in_range && weapon && weapon->bulletsLeft > 0 && !weapon->reloading;
    bool reload = false;
    if (weapon && !weapon->reloading && weapon->ammo > 0 &&
        weapon->bulletsLeft < weapon->bulletsPerClip) {
        // An empty clip, or a half-empty one while nobody is in sight.
        reload = weapon->bulletsLeft == 0 || (!target && now() - f_.last_seen_at > 1.5 &&
                                              weapon->bulletsLeft * 2 < weapon->bulletsPerClip);
    }
    reload = reload && !f_.reload_down;  // a press, then let go
    f_.reload_down = reload;

    // --- move: back off when hurt, go and find them when none is in sight or in range ---
    Vec2 move{0, 0};
    bool sprint = false;
    // Turns a direction in the world into stick input relative to a heading. With a heading of 90
    // degrees forward is +x, so walking towards +x gives (0, 1). A direction too short to
    // normalise gives no movement.
    auto move_towards = [&](const Vec3& world_dir, float yaw_after) {
        Vec3 d = flat(world_dir);
        const float len = std::sqrt(dot(d, d));
        if (len < 1e-4f) return Vec2{0, 0};
        d = d * (1.f / len);
        const float r = yaw_after / kRad2Deg;
        const Vec3 fwd{std::sin(r), 0, std::cos(r)};
        const Vec3 right{std::cos(r), 0, -std::sin(r)};
        return Vec2{dot(d, right), dot(d, fwd)};
    };
    // The nearest zombie counts even when it is out of sight. The bot walks straight away from it
    // while its view stays on the target, so it can fire as it retreats.
    if (nearest && player->hitPoints < kHurtHitPoints && nearest_distance < kBackOffDistance) {
        const float yaw_after = look->yaw + std::clamp(yaw_err, -max_turn, max_turn);
        move = move_towards(feet - nearest->object().position(), yaw_after);
        sprint = true;
        // Told once per wound: the blows take the hit points down step by step.
        if (player->hitPoints < f_.backing_off_at) {
            event("backing off (" + std::to_string(static_cast<int>(player->hitPoints)) +
                  " hit points)");
            f_.backing_off_at = player->hitPoints;
        }
    } else {
        // In range it stands and shoots, out of range it closes in on its target, and with nobody
        // seen it waits for a full look round before making for the nearest one.
        Mutent* goal =
            target ? (in_range ? nullptr : target) : (f_.scanned >= 360.f ? nearest : nullptr);
        // A chapter won by reaching a place: go there, shooting what comes in sight on the way.
        std::optional<Vec3> dest;
        if (f_.story)
            if (ChapterGoal* g = host_.find_first<ChapterGoal>();
                g && g->kind == ChapterGoalKind::ReachPlace && !g->met())
                dest = g->target_position();
        // A place to reach comes before a zombie to hunt, so a chapter's goal is not given up for
        // the chase.
        if (!dest && goal) dest = goal->object().position();
        if (dest) {
            // Walk the navigation mesh towards it, corner by corner.
            if (now() - f_.path_at > 0.5) {
                // The path is searched again at most twice a second, and the old corners serve in
                // between.
                f_.path_at = now();
                NavPath p = host_.service<NavMeshService>().find_path(feet, *dest,
                                                                      std::span<Vec3>(f_.corners));
                // A partial path is used as well, since it still leads closer. With no path the
                // corner count is 0 and the bot heads straight for the destination.
                f_.corner_count =
                    p.status == NavStatus::Ok || p.status == NavStatus::Partial ? p.count : 0;
            }
            Vec3 next = *dest;
            // Takes the first corner more than 0.6 away, so that corners already reached, the
            // start among them, do not hold the bot in place.
            for (std::size_t i = 0; i < f_.corner_count; ++i)
                if (flat_distance(feet, f_.corners[i]) > 0.6f) {
                    next = f_.corners[i];
                    break;
                }
            if (!target) {
                // Nobody in sight: face the way it walks instead of looking around.
                const Vec3 d = next - feet;
                yaw_err = wrap180(std::atan2(d.x, d.z) * kRad2Deg - look->yaw);
                // Keeps the look round marked as finished, so the walk goes on next frame. A
                // sighting sets it back to 0.
                f_.scanned = 360.f;
            }
            // The movement is worked out for the heading after this frame's turn, using the same
            // clamp as the look input below.
            const float yaw_after = look->yaw + std::clamp(yaw_err, -max_turn, max_turn);
            move = move_towards(next - feet, yaw_after);
        }
    }

    const float step_yaw = std::clamp(yaw_err, -max_turn, max_turn);
    const float step_pitch = std::clamp(pitch_err, -max_turn, max_turn);
    // The look input is the wanted turn divided by the view's sensitivity, so that the view's own
    // scaling gives back the degrees: 9 degrees at a sensitivity of 3 is an input of 3.
    in.hold({.move = move,
             .look = Vec2{step_yaw / sens_x, step_pitch / sens_y},
             .fire = fire,
             .reload = reload,
             .sprint = sprint});
}

// ---------------------------------------------------------------------------------------------
// The tutorial and the cutscenes

void Bot::tutorial() {
    TutorialManager* tm = host_.find_first<TutorialManager>();
    FPSPlayer* player = host_.find_first<FPSPlayer>();
    MouseLook* look = player ? player->mouse_look() : nullptr;
    if (!tm || !player || !look) {
        if (now() - opened_at_ > 2) stop(false, "the tutorial has no manager, player or view");
        return;
    }
    InputState& in = input();
    // Texts for the event stream, indexed by step. A step outside the table is followed all the
    // same, without a line.
    static constexpr const char* kTask[] = {
        "read, then walk to check point 1",     "read, then turn around",
        "read, then walk to check point 3",     "read (the weapons are shown)",
        "read, then shoot the training zombie", "shoot the training zombie"};
    const int step = tm->step();
    if (step != tut_.step) {
        if (step >= 0 && step < static_cast<int>(std::size(kTask)))
            event("tutorial step " + std::to_string(step) + ": " + kTask[step]);
        // Every step but the last starts with a dialog list: read it to its end first.
        tut_.reading = step <= 4 && !(tut_.step == 4 && step == 5);
        tut_.panel_seen = false;
        tut_.reading_since = now();
        tut_.step = step;
        progress();
    }

    // The success panel: the tutorial is done; next.
    if (Object* panel = tm->Success.get(); panel && panel->active_in_hierarchy()) {
        in.release_all();
        // The panel stays up for many frames, so the time of its first sight also keeps the
        // tutorial from being counted twice. Next is tapped a second later.
        if (tut_.panel_at < 0) {
            tut_.panel_at = now();
            ++t_.tutorials;
            event("tutorial complete (" + std::string(keys::Is_GamePlayTutorial_Played) + " = " +
                  std::to_string(host_.service<persist::Storage>().prefs().get_int(
                      keys::Is_GamePlayTutorial_Played, 0)) +
                  ")");
            progress();
        }
        if (left_ || now() - tut_.panel_at < 1.0) return;
        if (tap(button_for("NextButtonClick", panel), "Next (tutorial)")) left_ = true;
        return;
    }
    if (tut_.killed) return;  // the panel comes a second after the kill

    // Reading: a narrator box's panel comes up (half a second after the list starts) and goes
    // down at the list's end.
    if (tut_.reading) {
        bool up = false;
        // A narrator's box may itself be active before its panel is; the panel is the box's first
        // child, and that is what shows that a dialog is on.
        for (const Ref<Object>* box : {&tm->DialogGirlRight, &tm->DialogGirlLeft})
            if (Object* b = box->get(); b && b->active_in_hierarchy())
                if (Object* p = b->child(0); p && p->active_in_hierarchy()) up = true;
        if (up) tut_.panel_seen = true;
        // Reading ends when a panel that was seen is gone, or when none came up within 3 s. The
        // second case keeps a step without a dialog from holding the bot until its patience ends.
        if ((tut_.panel_seen && !up) || (!tut_.panel_seen && now() - tut_.reading_since > 3)) {
            tut_.reading = false;
            progress();
        }
        in.release_all();
        return;
    }

    const float dt = static_cast<float>(1.0 / o_.fps);
    const float max_turn = kTurnDegreesPerSecond * dt;
    const Vec3 feet = player->object().position();
    const Vec3 eye = look->object().position();
    const float sens_x = std::max(look->sensitivityX, 1e-3f);
    const float sens_y = std::max(look->sensitivityY, 1e-3f);
    // Turns the view towards `at` and walks there when `walk`; true when the view is on it.
    auto go_to = [&](const Vec3& at, bool walk) {
        const Vec3 d = at - eye;
        const float yaw_err = wrap180(std::atan2(d.x, d.z) * kRad2Deg - look->yaw);
        const float pitch_err =
            std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRad2Deg - look->pitch;
        // While the game has the view switched off the turn is 0, so the walk below is worked out
        // for the heading the player really has.
        const float yaw_step = look->enabled() ? std::clamp(yaw_err, -max_turn, max_turn) : 0.f;
        const float pitch_step = look->enabled() ? std::clamp(pitch_err, -max_turn, max_turn) : 0.f;
        Vec2 move{0, 0};
        if (walk) {
            // Straight there, whichever way the view faces (the view may not turn yet).
            const float r = (look->yaw + yaw_step) / kRad2Deg;
            Vec3 w = flat(at - feet);
            const float len = std::sqrt(dot(w, w));
            if (len > 1e-3f) w = w * (1.f / len);
            // The same projection as move_towards in the fight, written out: x is the share to the
            // right and y the share forward. At a heading of 90 degrees, a way along +x gives (0,
            // 1).
            move = {w.x * std::cos(r) - w.z * std::sin(r), w.x * std::sin(r) + w.z * std::cos(r)};
        }
        in.hold({.move = move, .look = Vec2{yaw_step / sens_x, pitch_step / sens_y}});
        // True when what is left to turn fits into this one frame, so the view is on the point
        // once the input is applied.
        return std::fabs(yaw_err) <= max_turn && std::fabs(pitch_err) <= max_turn;
    };
    auto checkpoint = [&](std::size_t i) -> Object* {
        return i < tm->CheckPoint.size() ? tm->CheckPoint[i].get() : nullptr;
    };

    switch (step) {
        case 0:
        case 2: {
            // The step's number doubles as the index into the check points, so step 2 walks to the
            // third one. The aim is raised by 1 to look ahead rather than at the ground.
            Object* cp = checkpoint(static_cast<std::size_t>(step));
            if (!cp) {
                stop(false, "the tutorial shows no check point " + std::to_string(step + 1));
                return;
            }
            go_to(cp->position() + Vec3{0, 1.f, 0}, true);
            return;
        }
        case 1:
            // Look around until the turning window is met.
            in.hold({.move = Vec2{0, 0}, .look = Vec2{kScanDegreesPerSecond * dt / sens_x, 0}});
            return;
        case 5: {
            TutorialMutent* zombie = host_.find_first<TutorialMutent>();
            if (!zombie) {
                stop(false, "the tutorial has no training zombie");
                return;
            }
            if (zombie->dead()) {
                // Remembers the kill, so that the passes until the success panel comes up leave
                // the controls alone.
                tut_.killed = true;
                in.release_all();
                event("the training zombie is down");
                progress();
                return;
            }
            const bool on_target = go_to(zombie->object().position() + Vec3{0, 1.f, 0}, false);
            in.hold({.fire = on_target && !in.held(InputButton::Fire)});  // pull, let go
            return;
        }
        // Steps 3 and 4 ask for reading and nothing else. The bot lets go and waits for the
        // tutorial to move on; if it does not, step() runs out of patience.
        default:
            in.release_all();
            return;
    }
}

void Bot::cutscene() {
    TypeWriterEffect* box = host_.find_first<TypeWriterEffect>();
    if (!box) {
        if (now() - opened_at_ > 2) stop(false, "the cutscene has no dialog box");
        return;
    }
    Object* next = box->button.get();
    Button* b = next ? next->get_component<Button>() : nullptr;
    if (!b || b->can_click() != ClickStatus::Clicked) {
        // A button that cannot be clicked means that the line is still being typed. Clearing the
        // time makes the next finished line count as a new one.
        line_ready_at_ = -1;
        return;
    }
    // The line is typed and game time stands still: read it, then next.
    if (line_ready_at_ < 0) {
        // Runs once a line, when the button first comes up, so the line is printed and counted one
        // time.
        line_ready_at_ = now();
        const Text* who = box->nameTextInUI.get();
        const Text* line = box->textInUI.get();
        event(std::string("  ") + (who ? who->text() : std::string("?")) + ": " +
              (line ? line->text() : std::string()));
        ++t_.lines_read;
        progress();
    }
    // The wait works although game time stands still, because now() goes by frames run.
    if (now() - line_ready_at_ < 0.4) return;
    tap(b, "next (dialog)", false);
    line_ready_at_ = -1;
}

// ---------------------------------------------------------------------------------------------

std::string percentile_text(double us) {
    char buf[32];
    if (us >= 1000)
        std::snprintf(buf, sizeof buf, "%.2f ms", us / 1000);
    else
        std::snprintf(buf, sizeof buf, "%.0f us", us);
    return buf;
}

// Sums up the samples and empties the vector for the next stretch, keeping its storage. With 3600
// samples the 95th percentile is the one at index 3420. Without samples the costs stay 0 and the
// memory figure is still valid.
MinuteStats sample(std::vector<float>& costs_us, double minute) {
    MinuteStats m;
    m.minute = minute;
    m.rss_kb = proc_status_kb("VmRSS");
    if (costs_us.empty()) return m;
    std::sort(costs_us.begin(), costs_us.end());
    m.median_us = costs_us[costs_us.size() / 2];
    m.p95_us = costs_us[std::min(costs_us.size() - 1, costs_us.size() * 95 / 100)];
    costs_us.clear();
    return m;
}

std::string stats_text(const std::string& when, const MinuteStats& m) {
    std::ostringstream s;
    s << when << ": frame median " << percentile_text(m.median_us) << ", p95 "
      << percentile_text(m.p95_us) << ", " << m.zombies << (m.zombies == 1 ? " zombie" : " zombies")
      << " alive, " << mb(m.rss_kb) << " resident";
    return s.str();
}

}  // namespace

// Returns 0 for a good run, 1 for a run that failed on the way, and 2 when the options are refused
// or the game does not start. Nothing is launched until the options have passed.
int run_autoplay(const AutoplayOptions& o, std::ostream& out) {
    using Journey = AutoplayOptions::Journey;
    const Journey j = o.journey;
    const bool endless = j == Journey::Endless;
    const bool has_levels = j == Journey::Level || j == Journey::All;
    // The negated form also refuses a value that is not a number.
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
    if ((endless || j == Journey::All) && o.invulnerable && !o.minutes) {
        std::cerr << "autoplay: an invulnerable player never dies: give --minutes\n";
        return 2;
    }
    // 0 stands for no limit. A journey without levels has none, a given number is used as it is, a
    // time limit alone leaves the count open, and with neither the bot plays 3 levels.
    const int levels_wanted = !has_levels ? 0 : o.levels ? *o.levels : (o.minutes ? 0 : 3);

    // A fresh data folder unless one is given; removed afterwards.
    RunDataFolder folder(o.data_dir, "gravewick-autoplay-");
    const fs::path& data_dir = folder.path();
    const bool temp = folder.temporary();

    out << "autoplay: "
        << (endless                  ? "free play until death"
            : j == Journey::Tutorial ? "the tutorial"
            : j == Journey::Story    ? "story journey, every chapter"
            : j == Journey::All      ? "the whole game: the tutorial, the levels, the story, "
                                       "free play until death"
                                     : "level journey");
    if (levels_wanted > 0)
        out << ", " << levels_wanted << (levels_wanted == 1 ? " level" : " levels");
    if (o.minutes) out << ", at most " << *o.minutes << " min of game time";
    out << ", seed " << o.seed << ", " << o.fps << " fps" << (o.realtime ? ", real time" : "")
        << (o.invulnerable ? ", invulnerable" : "") << "\n";
    out << "autoplay: data folder " << data_dir.string()
        << (temp ? " (fresh and temporary: removed at the end; give --data-dir to keep it)" : "")
        << "\n";

    std::unique_ptr<GameApp> app;
    // The folder is prepared before the app is made on it. Just the launch is covered by this
    // handler, so a failure to start is told apart from a run that goes wrong.
    try {
        persist::prepare_data_dir(data_dir);
        LaunchOptions lo;
        lo.data_dir = data_dir;
        lo.assets_dir = o.assets_dir;
        lo.settings_file = o.settings_file;
        lo.seed = o.seed;
        lo.fps = o.fps;
        lo.echo_log = o.echo_log;
        app = std::make_unique<GameApp>(lo);
        app->open_first_scene();
    } catch (const std::exception& e) {
        std::cerr << "autoplay: cannot start the game: " << e.what() << "\n";
        return 2;
    }

    Host& host = app->host();
    Bot bot(*app, o, out, levels_wanted);
    // At 60 fps a minute is 3600 frames, and a limit of 1.5 minutes is 5400. A frame limit of -1
    // means none.
    const long frames_per_minute = std::lround(60 * o.fps);
    const long frame_limit = o.minutes ? std::lround(*o.minutes * 60 * o.fps) : -1;
    std::vector<float> costs_us;
    costs_us.reserve(static_cast<std::size_t>(frames_per_minute));
    std::vector<MinuteStats> minutes;
    double cpu_total = 0;
    long frames = 0;
    bool timed_out = false;
    const auto wall_start = std::chrono::steady_clock::now();
    auto deadline = wall_start;
    const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / o.fps));

    double bot_cpu = 0;
    while (true) {
        const double b0 = thread_cpu_seconds();
        // The bot decides before the frame it decides for. Its own CPU time is kept apart, so it
        // does not count towards the cost of a frame.
        bot.step();
        bot_cpu += thread_cpu_seconds() - b0;
        // Tested before the time limit, so a run that finishes on its last allowed frame is not
        // reported as out of time.
        if (bot.done()) break;
        if (frame_limit >= 0 && frames >= frame_limit) {
            timed_out = true;
            break;
        }
        host.service<InputState>().begin_frame();
        const double c0 = thread_cpu_seconds();
        host.frame();
        const double c = thread_cpu_seconds() - c0;
        cpu_total += c;
        costs_us.push_back(static_cast<float>(c * 1e6));
        ++frames;
        // Called after the cost has been taken, so a recorder's work is not part of the frame
        // times.
        if (o.after_frame) o.after_frame(host, frames);
        if (frames % frames_per_minute == 0) {
            // sample() empties the costs, so each entry covers its own minute and not the run so
            // far.
            minutes.push_back(sample(costs_us, static_cast<double>(frames) / frames_per_minute));
            minutes.back().zombies = bot.live_zombies();
            // Long runs (soaks) show how the frame and the memory go as they go.
            if (minutes.size() % 5 == 0)
                bot.note(stats_text("minute " + std::to_string(minutes.size()), minutes.back()));
        }
        if (o.realtime) {
            // The deadline moves by a fixed step from the start rather than from the present.
            // After a slow frame it may lie in the past, and the loop then catches up without
            // sleeping.
            deadline += step;
            std::this_thread::sleep_until(deadline);
        }
    }
    // The tail after the last full minute becomes a sample of its own, unless it is too short to
    // mean much.
    if (costs_us.size() >= static_cast<std::size_t>(o.fps)) {  // at least a second left over
        minutes.push_back(sample(costs_us, static_cast<double>(frames) / frames_per_minute));
        minutes.back().zombies = bot.live_zombies();
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    const long peak_kb = proc_status_kb("VmHWM");
    // The totals and the scene's name are copied here, because the app and its host are destroyed
    // further down, before the summary prints them.
    const Totals t = bot.totals();
    const std::string scene = host.active_scene();
    // What the headless host keeps for the whole run (a soak's memory grows with it).
    const auto& log_record = host.log().lines();
    const auto& sound_record = host.service<AudioService>().played();
    // The counts are copied out for the same reason: the two references above end with the app.
    const std::size_t log_lines = log_record.size(), sounds = sound_record.size();
    auto heap_of = [](const std::string& text) {
        // A text longer than the small-string buffer has a heap block of its own: a capacity of 30
        // takes 31 bytes with the terminator. Shorter ones are already covered by the size of
        // their record.
        return text.capacity() > 15 ? text.capacity() + 1 : 0;  // beyond the small-string buffer
    };
    // Capacity rather than size, because the spare room at the end of a vector takes memory too.
    std::size_t record_bytes =
        log_record.capacity() * sizeof(LogLine) + sound_record.capacity() * sizeof(PlayedSound);
    for (const LogLine& l : log_record)
        record_bytes += heap_of(l.text);
    for (const PlayedSound& p : sound_record)
        record_bytes += heap_of(p.clip) + heap_of(p.source);

    bool ok = !bot.failed();
    std::string why = bot.why();
    if (timed_out) {
        // Running out of time is no failure in itself. It is one when levels were asked for and
        // too few were won: 4 wins with 2 chapters among them are 2 levels.
        if (levels_wanted > 0 && t.wins - t.chapters < levels_wanted) {
            ok = false;
            why = "the time ran out after " + std::to_string(t.wins - t.chapters) + " of " +
                  std::to_string(levels_wanted) + " levels";
        } else if (!bot.reached_fight()) {
            ok = false;
            why = "the time ran out before a level was reached";
        }
    }
    // Waiting saves land when the scene goes with the game; then the save file tells the coins.
    app.reset();
    if (o.after_close) o.after_close(frames);
    int end_coins = -1;
    // Read after the app has closed, when the file is complete. Without a file, or with one that
    // does not decode, the coins stay at -1 and the summary says there is no save file.
    if (auto text = persist::read_file(data_dir / SelectinSave::kSaveFileName)) {
        std::string problem;
        if (auto saved = decode_save_file(*text, problem)) end_coins = saved->money;
    }

    out << "summary\n";
    out << "  journey     ";
    if (j == Journey::Tutorial || j == Journey::All)
        out << "tutorial " << (t.tutorials > 0 ? "done" : "not done") << ", ";
    if (j == Journey::Level || j == Journey::All)
        out << t.wins - t.chapters
            << (levels_wanted > 0 ? " of " + std::to_string(levels_wanted) : std::string())
            << " levels won, ";
    if (j == Journey::Story || j == Journey::All)
        out << t.chapters << " story chapters won (" << t.lines_read << " lines read), ";
    if (endless || j == Journey::All) out << "free play, ";
    out << t.deaths << (t.deaths == 1 ? " death" : " deaths") << ", " << t.kills
        << (t.kills == 1 ? " kill" : " kills") << " (" << t.head_shots << " head shots)\n";
    if (!t.stars.empty()) {
        out << "  stars      ";
        // Up to ten wins are listed one by one; beyond that the line gives the number of wins for
        // 1, 2 and 3 stars.
        if (t.stars.size() <= 10) {
            for (std::size_t i = 0; i < t.stars.size(); ++i)
                out << (i ? ", " : " ") << "level " << t.stars[i].first << ": "
                    << t.stars[i].second;
        } else {
            int by_stars[4] = {};
            // The clamp keeps an odd saved value inside the four counters. Wins without a star are
            // counted but not printed.
            for (auto& ls : t.stars)
                ++by_stars[std::clamp(ls.second, 0, 3)];
            out << " " << t.stars.size() << " wins: " << by_stars[3] << " with 3 stars, "
                << by_stars[2] << " with 2, " << by_stars[1] << " with 1";
        }
        out << "\n";
    }
    out << "  coins       "
        << (t.start_coins < 0 ? std::string("?") : std::to_string(t.start_coins))
        << " at the start, "
        << (end_coins < 0 ? std::string("no save file") : std::to_string(end_coins))
        << " in the save file at the end; +" << t.coins_from_kills << " from kills, +"
        << t.bonus_coins << " win bonuses, -" << t.coins_spent << " in the store\n";
    out << "  store       " << t.store_visits << (t.store_visits == 1 ? " visit" : " visits")
        << ", bought ";
    if (t.bought.empty()) out << "nothing";
    for (std::size_t i = 0; i < t.bought.size(); ++i)
        out << (i ? ", " : "") << t.bought[i];
    out << ", " << t.upgrades << (t.upgrades == 1 ? " upgrade" : " upgrades") << "\n";
    out << "  time        " << clock_text(static_cast<double>(frames) / o.fps)
        << " of game time in " << frames << " frames, " << seconds_text(wall)
        << " of wall time, ended on " << scene << "\n";
    // Skipped when no frame ran, as both averages divide by the number of frames.
    if (frames > 0)
        out << "  frame cost  " << percentile_text(cpu_total * 1e6 / static_cast<double>(frames))
            << " a frame on average (CPU time of whole frames); the bot's own looking and "
               "deciding "
            << percentile_text(bot_cpu * 1e6 / static_cast<double>(frames)) << " a frame\n";
    if (!minutes.empty()) {
        char when[64];
        std::snprintf(when, sizeof when, "game minute %.2g", minutes.front().minute);
        out << "  start       " << stats_text(when, minutes.front()) << "\n";
        // With a single sample the start and the end would be the same line, so it is printed
        // once.
        if (minutes.size() > 1) {
            std::snprintf(when, sizeof when, "game minute %.3g", minutes.back().minute);
            out << "  end         " << stats_text(when, minutes.back()) << "\n";
        }
    }
    out << "  memory      peak " << mb(peak_kb) << " resident\n";
    out << "  engine log  " << t.engine_errors << (t.engine_errors == 1 ? " error" : " errors")
        << "; the headless records kept " << log_lines << " log lines and " << sounds
        << " started sounds (about " << mb(static_cast<long>(record_bytes / 1024)) << ")\n";
    out << "  result      " << (ok ? "ok" : "failed: " + why) << "\n";
    return ok ? 0 : 1;
}

// Plays three levels, then a minute of free play, and returns the checkpoints of both. The two
// parts share one folder, so free play starts from the purse, guns and progress that the levels
// left; swapping the parts would change the record.
std::vector<GoldenCheckpoint> record_golden_autoplay(const AutoplayOptions& base, bool keep_text) {
    RunDataFolder folder(std::nullopt, "gravewick-golden-");
    GoldenRecorder recorder(keep_text);
    struct Part {
        const char* name;
        AutoplayOptions::Journey journey;
        std::optional<int> levels;
        std::optional<double> minutes;
    };
    const Part parts[] = {{"levels", AutoplayOptions::Journey::Level, 3, std::nullopt},
                          {"endless", AutoplayOptions::Journey::Endless, std::nullopt, 1.0}};
    for (const Part& part : parts) {
        // Starts from the caller's options, so the seed and frame rate carry through. What must
        // not vary is set here: no real-time waiting and no invulnerable player.
        AutoplayOptions o = base;
        o.journey = part.journey;
        o.levels = part.levels;
        o.minutes = part.minutes;
        o.realtime = false;
        o.invulnerable = false;
        // A folder that is given is not removed by the inner run, so it lasts from one part to the
        // next and goes with the outer RunDataFolder.
        o.data_dir = folder.path();
        o.after_frame = [&](Host& host, long frames) { recorder.after_frame(host, frames); };
        o.after_close = [&](long frames) { recorder.after_close(frames); };
        // The recorder is told of the part before its first frame; the hooks above then feed it
        // until the app has closed.
        recorder.begin(part.name, folder.path());
        // The bot's own lines tell wall-clock figures: not part of the record.
        std::ostringstream bot_lines;
        // Just a run that could not start is an error. One that ended in failure returns 1, and
        // what it did is recorded like the rest.
        if (run_autoplay(o, bot_lines) == 2)
            throw std::runtime_error("the golden run cannot start");
    }
    return recorder.checkpoints();
}

}  // namespace gw
