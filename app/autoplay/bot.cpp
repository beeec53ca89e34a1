/*
 * Drives the game from the outside, one step at a time: each step lets the watchers report what
 * happened, deals with an open ad, notices a newly opened screen and then hands control to the
 * method for the screen on show. Taps go through the game's own buttons, found by the operation
 * they are bound to, and a tap that fails ends the run. The watchers share one event printer and
 * one set of totals with the bot, and each remembers how far it has read so that nothing is
 * reported twice. A screen must be opened before its method runs, because opening it resets the
 * state that method works from.
 */
#include "autoplay/bot.hpp"

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <ostream>

#include "ads/ad_manager.hpp"
#include "game_app.hpp"
#include "level/level_manager.hpp"
#include "menus/home_screen.hpp"
#include "platform/ads_sim/ad_sim_record.hpp"
#include "platform/device/input_state.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/persist/storage.hpp"
#include "platform/ui/button.hpp"
#include "progress/progress_keys.hpp"
#include "progress/scene_names.hpp"
#include "query.hpp"
#include "store/weapon_baughted_system.hpp"

namespace gw::autoplay {

// ---------------------------------------------------------------------------------------------
// Helpers

float wrap180(float deg) {
    // Shifts by half a turn so that the remainder can be taken from zero: 270 becomes 450, leaves
    // 90 and ends as -90. An input of exactly 180 comes out as -180.
    deg = std::fmod(deg + 180.f, 360.f);
    // fmod keeps the sign of its input, so angles below -180 need a turn added: -190 gives -10,
    // then 350, then 170.
    if (deg < 0) deg += 360.f;
    return deg - 180.f;
}

Vec3 flat(const Vec3& v) {
    return {v.x, 0.f, v.z};
}

// Height is ignored: from (0, 0, 0) to (3, 10, 4) the distance is 5.
float flat_distance(const Vec3& a, const Vec3& b) {
    const Vec3 d = flat(b - a);
    return std::sqrt(dot(d, d));
}

// Climbs the parent chain from the object itself, so a root counts as lying within itself.
bool within(const Object& o, const Object& root) {
    for (const Object* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// Reads a component's field by name through the type registry, by writing it out as JSON and
// taking the integer back. A name the registry doesn't know throws, so renaming such a field
// breaks the caller at run time, not at compile time.
int int_state(const TypeRegistry& reg, Component& c, const std::string& name) {
    void* self = nullptr;
    const FieldInfo* f = find_field(reg, c, name, self);
    if (!f) throw std::logic_error("no field '" + name + "' on " + c.object().path());
    return f->write(self, WriteContext{&reg}).get<int>();
}

std::string clock_text(double seconds) {
    // Rounding to whole tenths comes before the split, so the parts carry properly: 59.96 s is 600
    // tenths and prints as 1:00.0, not 0:60.0. In the same way 83.4 s is 834 tenths and prints as
    // 1:23.4.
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

void EventLine::operator()(const std::string& text) {
    out_ << std::setw(9) << clock_text(now()) << "  " << text << "\n";
    // Flushed line by line, so the events so far can be read while a long run is still going.
    out_.flush();
}

// ---------------------------------------------------------------------------------------------
// Watchers

namespace {

// The engine's errors, as a player's bug report would quote them.
class EngineErrors : public Watcher {
  public:
    void watch(Host& host, EventLine& event, Totals& totals) override {
        const Log& log = host.log();
        const auto& lines = log.lines();
        // seen_ is a running total of lines, not a position in the list; new_since() turns it into
        // the index where the unread lines begin.
        for (std::size_t i = log.new_since(seen_); i < lines.size(); ++i)
            if (lines[i].level == LogLevel::Error) {
                ++totals.engine_errors;
                event("engine error: " + lines[i].text);
            }
        seen_ = log.total();
    }

  private:
    std::size_t seen_ = 0;
};

// The full-screen ads the networks showed and the rewards the screens paid for them. A reward
// is paid by the screen on show when the mediator reports it given, by that screen's own rule:
// coins on the home screen and in the store, coins or health in a level (coins only when the
// player asked for them there).
class Ads : public Watcher {
  public:
    explicit Ads(const TypeRegistry& reg) : reg_(reg) {}

    void watch(Host& host, EventLine& event, Totals& totals) override {
        if (const AdSimRecord* r = host.find_service<AdSimRecord>()) {
            const auto& shown = r->shown();
            // shown_ is the index of the first ad not yet reported, so the record's list must only
            // grow during a run.
            for (; shown_ < shown.size(); ++shown_) {
                ++totals.ads_shown;
                const AdSimShown& a = shown[shown_];
                event("ad shown: " + a.network + " " + a.kind +
                      (a.placement.empty() ? std::string() : " (" + a.placement + ")") + " on " +
                      host.active_scene());
            }
        }
        // Starts from the old count, so if with_ads() doesn't run the callback the two are equal
        // and no reward is reported.
        int reports = reports_;
        with_ads(host, [&](AdManager& ads) { reports = int_state(reg_, ads, "rewardReports"); });
        // A count that went down belongs to a fresh mediator: with 3 seen and 1 now reported,
        // counting restarts at 0 and that one reward is still told.
        if (reports < reports_) reports_ = 0;  // another mediator
        // The screen on show now collected it (one that opened this frame among them).
        const std::string& scene = host.active_scene();
        for (; reports_ < reports; ++reports_) {
            ++totals.ad_rewards;
            if (scene == "HomeScreen" || scene == "GunSelection") {
                const int coins = scene == "HomeScreen"
                                      ? HomeScreen::kVideoReward
                                      : KorvCustomization::WeaponBaughtedSystem::kVideoReward;
                totals.ad_coins += coins;
                event("ad reward collected on " + scene + ": +" + std::to_string(coins) + " coins");
            } else if (scene == scene_ && money_in_level_) {
                totals.ad_coins += LevelManager::kMoneyReward;
                event("ad reward collected in the level: +" +
                      std::to_string(LevelManager::kMoneyReward) + " coins");
            } else {
                event("ad reward collected on " + scene + ": +" +
                      std::to_string(static_cast<int>(LevelManager::kHealthReward)) + " health");
            }
        }
        // Whether the level on show pays the next reward in coins.
        scene_ = scene;
        // Saved after the loop above, which must still see the previous call's values. Without a
        // level manager the flag is false.
        const LevelManager* lm = host.find_first<LevelManager>();
        money_in_level_ = lm && lm->is_money();
    }

  private:
    const TypeRegistry& reg_;
    std::size_t shown_ = 0;
    int reports_ = 0;
    std::string scene_;
    bool money_in_level_ = false;
};

}  // namespace

// The order here is the order in which the bot calls them on each step. The ad watcher keeps a
// reference to the registry, which must therefore outlive the list.
std::vector<std::unique_ptr<Watcher>> make_watchers(const AutoplayOptions&,
                                                    const TypeRegistry& reg) {
    std::vector<std::unique_ptr<Watcher>> w;
    w.push_back(std::make_unique<EngineErrors>());
    w.push_back(std::make_unique<Ads>(reg));
    w.push_back(make_npc_watcher());
    return w;
}

// ---------------------------------------------------------------------------------------------
// The bot

Bot::Bot(GameApp& app, const AutoplayOptions& o, std::ostream& out, int levels_wanted)
    : host_(app.host()),
      reg_(app.registry()),
      o_(o),
      event(out, app.host(), o.fps),
      watchers_(make_watchers(o, app.registry())),
      skill_(skill_named(o.skill).value_or(Skill{})),
      hands_(skill_, o.seed),
      levels_wanted_(levels_wanted),
      phase_(o.journey == Journey::All ? Journey::Tutorial : o.journey) {}

// Decides both whether a new scene is opened as a fight and which patience limit applies.
bool Bot::in_level() const {
    return scene_ == "GamePlay" || scene_ == scenes::Outpost;
}

InputState& Bot::input() {
    return host_.service<InputState>();
}

// Taps a button as a player would. A missing button or a refused click stops the run as failed and
// returns false, so callers must not carry on as if the screen had reacted. A click that lands
// counts as progress.
bool Bot::tap(Button* b, const std::string& what, bool announce) {
    if (!b) {
        stop(false, "no button to tap for " + what + " on " + scene_);
        return false;
    }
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

// Returns the first button in component order that can be clicked right now and has a binding with
// this operation, or null. Passing `under` narrows the search to that object and its descendants.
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

// Finds the button that leads to another one still hidden: it must switch on a panel that is now
// inactive, and that panel must hold a button bound to the operation. The result is the opener, so
// the caller taps it first and looks for the inner button afterwards.
Button* Bot::opener_for(std::string_view op) {
    for (Component* c : host_.components()) {
        auto* b = dynamic_cast<Button*>(c);
        if (!b || b->destroyed() || b->can_click() != ClickStatus::Clicked) continue;
        for (const Binding& shows : b->bindings()) {
            Object* panel = shows.target.get();
            if (shows.op != "SetActive" || !panel || panel->active_self() ||
                shows.args != Json::array({true}))
                continue;
            // The inner button isn't asked whether it can be clicked, since its panel is still
            // switched off.
            for (Component* inner : host_.components()) {
                auto* held = dynamic_cast<Button*>(inner);
                if (!held || held->destroyed() || !within(held->object(), *panel)) continue;
                for (const Binding& binding : held->bindings())
                    if (binding.op == op) return b;
            }
        }
    }
    return nullptr;
}

// The order matters: watchers run even after the bot is done or while an ad covers the game, and
// an open ad ends the step before any screen logic or patience check.
void Bot::step() {
    for (auto& w : watchers_)
        w->watch(host_, event, t_);
    if (done_) return;
    if (watch_ad()) return;

    // A new screen: another scene name, or the same scene loaded again (restart, next level).
    const std::string& active = host_.active_scene();
    // The name alone would miss a restart or the next level, which load the same scene again. The
    // marker refers to an object that dies with its scene, so an empty marker that was once set
    // means a reload.
    if (active != scene_ || (marked_ && !scene_marker_)) {
        scene_ = active;
        // Cleared first, so that a scene with no suitable root leaves marked_ false and isn't
        // taken for a new one on each step.
        scene_marker_ = {};
        for (Object* r : host_.roots())
            if (!r->survives_scene_loads()) {
                scene_marker_ = Ref<Object>(r);
                break;
            }
        marked_ = static_cast<bool>(scene_marker_);
        on_scene_opened();
    }

    // A fight and a menu have separate limits on how long nothing may happen before the run is
    // given up.
    const double patience = in_level() ? kFightPatience : kMenuPatience;
    // A pacifist fights nobody: nothing is meant to happen in its fight.
    const bool waits = o_.pacifist && in_level();
    if (!waits && now() - progress_at_ > patience) {
        stop(false, "stuck on " + scene_ + ": nothing happened for " + seconds_text(patience));
        return;
    }

    // The screens the bot knows; on any other it waits (a splash, a loading screen).
    static constexpr std::pair<std::string_view, void (Bot::*)()> kScreens[] = {
        {"HomeScreen", &Bot::home_screen},    {"LevelSelection", &Bot::level_selection},
        {"GunSelection", &Bot::store},        {"GamePlay", &Bot::game_play},
        {"GamePlayTutorial", &Bot::tutorial}, {"CutScenes", &Bot::cutscene},
        {scenes::Outpost, &Bot::game_play},
    };
    // Both fight scenes share one method. A scene not in the table falls through without action,
    // but the patience check above still limits the wait.
    for (const auto& [name, screen] : kScreens)
        if (scene_ == name) {
            (this->*screen)();
            return;
        }
}

// Returns true while an ad is open, which makes step() skip the rest. At most one ad is closed per
// call, and only once it is closable.
bool Bot::watch_ad() {
    AdSimRecord* r = host_.find_service<AdSimRecord>();
    if (!r || r->open().empty()) {
        ad_open_ = false;
        return false;
    }
    // The ad is all a player sees: hands off the game until it closes, then a fresh look.
    if (!ad_open_) input().release_all();
    // Remembered so that the controls are released once per ad and not on each frame it stays
    // open.
    ad_open_ = true;
    progress();
    // Pushes the next action to at least half a second from now, without shortening a longer wait
    // already set.
    next_action_ = std::max(next_action_, now() + 0.5);
    if (r->open().back().closable) {
        // Copied before closing, because the event still needs the ad's details after
        // close_front() has changed the record.
        const AdSimOpen a = r->open().back();
        if (r->close_front()) {
            ++t_.ads_closed;
            event("closed the ad (" + a.network + " " + a.kind + ") after " +
                  seconds_text(host_.clock().unscaled_time - a.opened_at));
        }
    }
    return true;
}

// Resets what belongs to the screen just left and announces the new one. Controls are released
// here so that nothing held on the old screen carries over.
void Bot::on_scene_opened() {
    opened_at_ = now();
    next_action_ = now() + 0.5;  // a player looks before tapping
    left_ = false;
    progress();
    input().release_all();
    if (scene_ == "GunSelection") {
        shop_ = Shop::Plan;
        // -1 means no target chosen yet, as 0 could be a real index.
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
        // The stored chapter index counts from 0, so 0 is announced as chapter 1.
        const int chapter = host_.service<persist::Storage>().prefs().get_int(keys::StoryIndex, 0);
        event("scene CutScenes: chapter " + std::to_string(chapter + 1));
        return;
    }
    if (in_level()) {
        open_fight();
        return;
    }
    event("scene " + scene_);
}

// Starts a fight with a clean slate, also when the same level is restarted. The lists of zombies
// and other characters are emptied because they describe the previous scene.
void Bot::open_fight() {
    f_ = Fight{};
    t_.life = 0;
    live_zombies_ = 0;
    mutents_.clear();
    npcs_.clear();
    components_seen_ = 0;
    mutents_at_ = -100;
    f_.started_at = now();
    reached_fight_ = true;
    persist::ProgressStore& p = host_.service<persist::Storage>().prefs();
    f_.story = p.get_int(keys::StoryMode, 0) == 1;
    // Story mode wins over the level flag, and a fight that is neither is free play. The Outpost
    // has its own flag and may be endless as well.
    f_.endless = !f_.story && p.get_int(keys::isLevelSelection, 0) != 1;
    f_.outpost = scene_ == scenes::Outpost;
    // The index comes from a different saved key in story mode; both count from 0.
    f_.level = p.get_int(f_.story ? keys::StoryIndex : keys::SelectedLevel, 0);
    std::string what = f_.outpost   ? std::string("the Outpost")
                       : f_.endless ? std::string("free play")
                       : f_.story   ? "story chapter " + std::to_string(f_.level + 1)
                                    : "level " + std::to_string(f_.level + 1);
    if (LevelManager* lm = host_.find_first<LevelManager>()) {
        // The figures seen so far begin at the manager's present values, so kills and coins from
        // before the fight aren't taken for new ones.
        f_.kills_seen = lm->total_zombie_killed();
        f_.money_seen = lm->money;
        f_.ad_coins_seen = t_.ad_coins;
        if (!f_.endless && !f_.story)
            what += ", " + std::to_string(lm->kill_target()) + " kills to win";
        what += ", " + std::to_string(lm->money) + " coins";
    }
    if (o_.invulnerable || o_.pacifist)
        if (FPSPlayer* player = host_.find_first<FPSPlayer>()) player->invulnerable = true;
    // A short tap of the camera toggle turns the view to third person; it lets go next frame.
    if (o_.third_person) {
        input().hold(InputButton::CameraToggle, true);
        f_.camera_tapped = true;
    }
    event("scene " + scene_ + ": " + what +
          (o_.pacifist       ? " (pacifist)"
           : o_.invulnerable ? " (invulnerable)"
                             : ""));
}

}  // namespace gw::autoplay
