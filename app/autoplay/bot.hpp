// The autoplay bot's insides, shared by its files: the Bot reads what the last frame did and
// decides this frame's input and taps, screen by screen (journeys.cpp: home and level
// selection; store.cpp; fight.cpp; tutorial.cpp: the tutorial and the cutscenes). Its event
// lines go through one EventLine sink. To grow it: a journey is a row of the journey table
// (journeys.cpp) and its screens rows of Bot::step's screen table; another subsystem's event
// lines come from a Watcher listed in make_watchers (bot.cpp); how well it plays is a Skill.
#pragma once

#include <array>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "autoplay/autoplay.hpp"
#include "autoplay/fight.hpp"
#include "autoplay/skill.hpp"
#include "platform/data/registry.hpp"
#include "platform/fps/weapon_hit_test.hpp"
#include "platform/host/host.hpp"

namespace gw {

class AI;
class Button;
class FPSPlayer;
class GameApp;
class InputState;
class LevelManager;
class Mutent;

namespace autoplay {

// Hit points under which a zombie this close makes the bot back away.
constexpr float kHurtHitPoints = 50.f;
constexpr float kBackOffDistance = 4.f;
// An ally this close is used before anything else but backing off and reloading.
constexpr float kAllyInReach = 2.5f;
// Without any progress (a scene opened, a tap that did something, a kill) for this long the bot
// gives up: menus answer within seconds, a level should see a kill within minutes.
constexpr double kMenuPatience = 60;
constexpr double kFightPatience = 180;
// A level lost this many times in a row is not going to be won by this bot.
constexpr int kMaxDeathsInARow = 5;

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
    int ads_shown = 0, ads_closed = 0, ad_rewards = 0, ad_coins = 0;
    // The armed NPCs (npcs.cpp).
    struct Npcs {
        int appeared = 0, inert = 0;
        std::array<int, 4> killed{};  // by the victim's faction 1 to 3; [0]: any other
        int killed_by_player = 0;
        int shots = 0, hits_on_player = 0;
        float damage_to_player = 0;
        int watchdog_steps = 0;
        bool waves_down = false;  // the Outpost's road waves
    } npcs;
    // Game time in levels and free play while alive; the longest one stay (until the win, the
    // death or the end of the run).
    double alive_seconds = 0, longest_life = 0, life = 0;
};

// The run's event stream: one line per event, after the game clock.
class EventLine {
  public:
    EventLine(std::ostream& out, const Host& host, double fps)
        : out_(out), host_(host), fps_(fps) {}
    void operator()(const std::string& text);
    double now() const { return static_cast<double>(host_.clock().frame) / fps_; }

  private:
    std::ostream& out_;
    const Host& host_;
    double fps_;
};

// Looks at the game once a frame, before the bot decides, and tells what it saw as event lines
// (the engine's errors; ads, ...). make_watchers lists them.
class Watcher {
  public:
    virtual ~Watcher() = default;
    virtual void watch(Host& host, EventLine& event, Totals& totals) = 0;
};
std::vector<std::unique_ptr<Watcher>> make_watchers(const AutoplayOptions& options,
                                                    const TypeRegistry& reg);
// The armed NPCs: one line per NPC that appears (or finds no mesh), follows, stays or is
// ordered away, begins an attack, dies or hurts the player; the watchdog's steps (npcs.cpp).
std::unique_ptr<Watcher> make_npc_watcher();

// Something the bot fights: a zombie, or an NPC that is not on the player's side.
struct Foe {
    float distance = 0;
    Object* root = nullptr;
    Mutent* zombie = nullptr;  // null for an NPC
};
// An NPC of faction 1, the player's side, still standing: the bot never aims at one.
bool is_ally(const AI& npc);
// An NPC of any other faction, still standing: taken like a zombie.
bool is_hostile_npc(const AI& npc);
// Whether `o` is an ally's body or part of one.
bool within_ally(const Object& o);

class Bot {
  public:
    using Journey = AutoplayOptions::Journey;

    Bot(GameApp& app, const AutoplayOptions& o, std::ostream& out, int levels_wanted);

    // Reads what the last frame did and decides this frame's input and taps.
    void step();
    bool done() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& why() const { return why_; }
    const Totals& totals() const { return t_; }
    bool reached_fight() const { return reached_fight_; }
    // Zombies alive in the level on show at the last look (0 outside a level).
    std::size_t live_zombies() const { return in_level() ? live_zombies_ : 0; }
    // A line in the event stream (the run's figures every few minutes).
    void note(const std::string& text) { event(text); }
    void stop(bool ok, std::string why) {
        done_ = true;
        failed_ = !ok;
        why_ = std::move(why);
    }

  private:
    double now() const { return event.now(); }
    // A level scene is on show: "GamePlay" or the Outpost.
    bool in_level() const;
    void progress() { progress_at_ = now(); }
    InputState& input();

    // Taps `b` as a finger would (between frames). False (and the run ends) when it does not take.
    bool tap(Button* b, const std::string& what, bool announce = true);
    // The clickable button whose editor binding calls `op`, within `under` (the whole scene when
    // null); null when there is none.
    Button* button_for(std::string_view op, Object* under = nullptr);
    // The clickable button that shows the hidden panel holding a button bound to `op` (the
    // free-play entry opens the arena choice); null when there is none.
    Button* opener_for(std::string_view op);

    // A full-screen ad on show: the bot waits for it and closes it once it may. True while one
    // is open (the screens wait).
    bool watch_ad();
    void on_scene_opened();
    void open_fight();
    // --- one per screen ---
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

    // --- the fight (fight.cpp) ---
    // What the last frame did in the level: kills, head shots, the win, the death.
    void count_outcomes(LevelManager& lm, FPSPlayer& player);
    // After the level: next, restart or home.
    void leave_level(LevelManager& lm);
    void fight(LevelManager& lm, FPSPlayer& player);
    // The one way the fight changes state: logs "from -> to: reason" at debug level and prints
    // the event line of the states a player would notice.
    void enter(FightState state, std::string_view reason);
    // --- the NPCs on the player's side (npcs.cpp) ---
    // The ally to command now: the nearest faction-1 NPC that follows on use, while it has not
    // been used this fight; null otherwise (and the plan is dropped when there is none near).
    AI* ally_to_use(const Vec3& feet);
    // The ally whose body is within a stride of the line from `origin` along `direction` for
    // `reach` metres (the ally or the player may move before the shot); null when none is.
    const AI* ally_in_line(const Vec3& origin, const Vec3& direction, float reach) const;
    // Whether the use key went down on `ally` this frame (a press, then let go).
    bool press_use(AI& ally, bool on_it, float distance);
    // The Outpost: the leader followed for a while: the followers are sent to the gate, once.
    void order_followers();
    // The Outpost's road waves are all down.
    bool waves_down();
    // Pause, then Home on the pause panel, a moment apart; `what` names the reason on the tap.
    void pause_and_go_home(LevelManager& lm, const std::string& what);

    Host& host_;
    const TypeRegistry& reg_;
    const AutoplayOptions& o_;
    EventLine event;
    std::vector<std::unique_ptr<Watcher>> watchers_;
    Skill skill_;
    Hands hands_;
    int levels_wanted_;  // 0: no limit
    Journey phase_;
    int leg_wins_ = 0;  // levels or chapters won on this leg
    Totals t_;

    bool done_ = false, failed_ = false;
    std::string why_;
    bool reached_fight_ = false;
    bool ad_open_ = false;
    std::size_t sounds_seen_ = 0;
    std::vector<Foe> zombies_;  // this frame's live zombies and hostile NPCs by distance
    std::size_t live_zombies_ = 0;
    std::vector<Ref<Mutent>> mutents_;                // every zombie of the scene, alive or not
    std::vector<Ref<AI>> npcs_;                       // every NPC brain of the scene, alive or not
    std::array<RaycastHit, kMaxShotHits> shot_hits_;  // where a shot would go (the ally check)
    std::size_t components_seen_ = 0;
    double mutents_at_ = -100;

    // --- the screen on show ---
    std::string scene_;
    Ref<Object> scene_marker_;  // a root of the loaded scene: gone once another scene loads
    bool marked_ = false;
    double opened_at_ = 0;
    double next_action_ = 0;
    double progress_at_ = 0;
    bool left_ = false;  // a tap that leaves this screen was made; wait for the next one

    // --- plans that outlive a screen ---
    bool need_ammo_ = false;  // out of rounds: the store should sell ammunition first
    bool store_was_futile_ = false;
    bool finishing_ = false;  // the last level is won / the endless run is over: go home
    int deaths_in_a_row_ = 0;

    // --- the store ---
    enum class Shop { Plan, Browse, Buy, Upgrade, Play } shop_ = Shop::Plan;
    int shop_target_ = -1;
    bool shop_buying_ = false;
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
    Fight f_;
};

// --- small helpers the screens share ---
constexpr float kRad2Deg = 57.29577951308232f;
float wrap180(float deg);
Vec3 flat(const Vec3& v);
float flat_distance(const Vec3& a, const Vec3& b);
bool within(const Object& o, const Object& root);
// A field or working state of a component as the registry writes it ("count", "lstIndex", ...).
int int_state(const TypeRegistry& reg, Component& c, const std::string& name);
std::string clock_text(double seconds);
std::string seconds_text(double s);

}  // namespace autoplay
}  // namespace gw
