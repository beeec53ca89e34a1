/*
 * Runs one level from its start routine to the win or the player's death. StartRoutine turns the
 * progress keys into a damage base and a kill target, then leaves two routines running beside the
 * game: one makes zombies, the other refreshes the ad buttons. Zombies report back through
 * MutentKilled, which pays coins, raises the difficulty and then either calls Win or arranges more
 * zombies. Coin gains go through UpdateMoney, which copies the total into the SelectinSave and
 * uses isSavingInProcess so that gains close together share one delayed write. StartRoutine has to
 * find that SelectinSave first, because it replaces money with the stored amount.
 */
#include "level/level_manager.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "ads/ad_manager.hpp"
#include "level/mutent.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/device/app_services.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/fps/weapon_set.hpp"
#include "platform/host/host.hpp"
#include "platform/host/saturated.hpp"
#include "platform/persist/storage.hpp"
#include "platform/tween/tween_service.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/ui_service.hpp"
#include "progress/progress_keys.hpp"
#include "progress/scene_names.hpp"

namespace gw {

namespace {

using persist::prefs;

// An unset or expired reference is skipped, so a scene may leave out optional panels.
void show(const Ref<Object>& o, bool on) {
    if (Object* obj = o.get()) obj->set_active(on);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Hooks

void LevelManager::start() {
    start_routine("Start", StartRoutine());
}

void LevelManager::after_update() {
    // RvYesButonClick only asks for the video; the payout is picked up here by polling, and
    // isMoney, set when the pop-up was opened, decides what is paid.
    if (collect_pending_reward(host())) GiveReward();
}

void LevelManager::on_disable() {
    // Coins earned in the last second before leaving (a kill, the bonus, a death,
    // the next button's own save) are still waiting in SaveData: land them now,
    // before the routines stop and before the next scene's loader reads the file.
    if (!isSavingInProcess) return;
    save_now();
    // SaveData will be stopped before it reaches its own reset. If the flag stayed set,
    // UpdateMoney would never schedule another save on this component.
    isSavingInProcess = false;
}

// ---------------------------------------------------------------------------------------------
// Level run

Routine LevelManager::StartRoutine() {
    Host& h = host();
    h.service<AppServices>().set_never_sleep(true);
    h.set_time_scale(1);

    persist::ProgressStore& p = prefs(h);
    if (p.get_int(keys::isLevelSelection, 0) == 1) {
        const int s = p.get_int(keys::SelectedLevel, 0);
        // Level 3 gives 8, which Mutent::on_enable still lifts to its minimum of 10; level 12
        // gives 12 and is used as it is.
        currentdamageAmt = s <= 9 ? s + 5 : s;
        // The target is twice the level, so level 4 needs 8 kills. The fallback is 1 here, not 0,
        // so with nothing stored the target is 2; a target of 0 would be met by the very first
        // kill.
        const int stored = p.get_int(keys::SelectedLevel, 1);
        killTarget = add_saturated(stored, stored);
    } else if (p.get_int(keys::StoryMode, 0) == 1) {
        // Must run before the damage base is computed, because it counts this play in
        // StoryModePlayCount. The first story play therefore reads 1 and gets 10 * 1 + 10 = 20,
        // and the second gets 30, the most a zombie will use.
        ApplyStory();
        currentdamageAmt =
            add_saturated(mul_saturated(10, p.get_int(keys::StoryModePlayCount, 0)), 10);
    } else {
        // The base uses the value from before the increment below: a stored 7 gives 12 and leaves
        // 8 for the next run. killTarget stays 0 in this mode, which is harmless because
        // MutentKilled checks it only in level selection.
        currentdamageAmt = add_saturated(p.get_int(keys::gameLvl, 0), 5);
        p.set_int(keys::gameLvl, add_saturated(p.get_int(keys::gameLvl, 0), 1));
    }

    // The zombies come one per second, not at once, so 30 of them take about half a minute to
    // appear.
    start_routine("GenrateMutent", GenrateMutent(p.get_int(keys::StoryMode, 0) == 1 ? 30 : 20));
    start_routine("CheckForVideoAd", CheckForVideoAd());

    if (Object* holder = FpsWeapon.get())
        ss = Ref<SelectinSave>(holder->get_component<SelectinSave>());
    if (!ss)
        h.log().error("LevelManager on '" + object().path() +
                      "': no SelectinSave on FpsWeapon; coins are neither loaded nor saved");
    // The baseline for Change_Health, which compares it with the new hit points to choose whether
    // the bar rises or falls.
    lastHealth = player_hit_points();
    if (SelectinSave* save = ss.get()) money = save->money;
    levelTime = static_cast<float>(h.time());

    // Only the counter's first refresh waits; the coins were already taken over above. Adding 0
    // shows the loaded total and also schedules a save.
    co_await seconds(1);
    UpdateMoney(0);
}

void LevelManager::ApplyStory() {
    show(storyModeParent, true);
    show(map, true);
    persist::ProgressStore& p = prefs(host());
    // Counted before the chapter is checked, so a play with an invalid StoryIndex still raises the
    // count and with it the damage base.
    p.set_int(keys::StoryModePlayCount, add_saturated(p.get_int(keys::StoryModePlayCount, 0), 1));

    const int index = p.get_int(keys::StoryIndex, 0);
    Object* parent = storyModeParent.get();
    const std::size_t chapters = parent ? parent->child_count() : 0;
    // Without a storyModeParent the chapter count is 0 and every index is refused here, so parent
    // cannot be null once this check is passed.
    if (index < 0 || static_cast<std::size_t>(index) >= chapters) {
        host().log().error("LevelManager on '" + object().path() + "': StoryIndex " +
                           std::to_string(index) + " names no chapter (the scene holds " +
                           std::to_string(chapters) + "); no chapter is shown");
        return;
    }
    parent->child(static_cast<std::size_t>(index))->set_active(true);
}

void LevelManager::UpdateMoney(int amount) {
    money = add_saturated(money, amount);
    if (Text* t = moneyTxt.get()) t->set_text(host().service<UiService>().format_grouped(money));
    // The save object gets the new total right away, while the write to storage comes later. Two
    // gains within the same second thus need one write, since the waiting SaveData stores whatever
    // total is there when it wakes.
    if (SelectinSave* save = ss.get()) save->money = money;
    if (!isSavingInProcess) start_routine("SaveData", SaveData(1));
}

// The flag is up for the whole wait, which tells UpdateMoney and PlayerDie not to start another
// save and tells on_disable that one is still owed.
Routine LevelManager::SaveData(int wait) {
    isSavingInProcess = true;
    co_await seconds(wait);
    save_now();
    isSavingInProcess = false;
}

void LevelManager::MutentKilled(Ref<Object> go) {
    totalZombieKilled += 1;
    // Living zombies are not affected: Mutent::on_enable copies the damage base and speed, so the
    // increases reach only zombies enabled after this kill.
    currentdamageAmt = add_saturated(currentdamageAmt, 1);
    // The step grows with the kill count: kills 1, 2 and 3 add 0.001, 0.002 and 0.003. Ten kills
    // add 0.055 in total, taking the default speed of 2 to 2.055.
    zombieSpeed += 0.001f * static_cast<float>(totalZombieKilled);

    persist::ProgressStore& p = prefs(host());
    p.set_int(keys::gameLvl, add_saturated(p.get_int(keys::gameLvl, 0), 1));

    // Stays 0 when the reference is empty or carries no Mutent; the kill still counts towards the
    // target, it just pays nothing.
    int damage = 0;
    if (Object* o = go.get()) {
        if (Mutent* m = o->get_component<Mutent>())
            damage = m->damageAmt;
        else
            host().log().error("LevelManager: kill report from '" + o->path() +
                               "', which carries no Mutent; no coins paid for it");
    }
    // Pays twice the zombie's own damage, which was fixed when it was enabled: a zombie hitting
    // for 12 pays 24 coins, whatever the base has risen to since.
    UpdateMoney(add_saturated(damage, damage));

    // Only level selection can be won by kills; in the other modes zombies keep coming. Returning
    // after the win keeps the dead zombie from being revived and new ones from being made.
    if (totalZombieKilled >= killTarget && p.get_int(keys::isLevelSelection, 0) == 1) {
        Win();
        return;
    }
    // Each kill brings two zombies back: the dead one is revived after about half a minute and a
    // new one is made as well, so the crowd grows by one per kill.
    start_routine("MakeMutentLive", MakeMutentLive(go));
    start_routine("GenrateMutent", GenrateMutent(1));
}

Routine LevelManager::GenrateMutent(int n) {
    for (int i = 0; i < n; ++i) {
        if (mutentsPrefabs.empty()) {
            // Both errors in this routine share one flag, so only the first of them is logged per
            // level, however many zombies are asked for.
            if (!warned_no_templates_) {
                warned_no_templates_ = true;
                host().log().error("LevelManager on '" + object().path() +
                                   "': mutentsPrefabs is empty; no zombies are made");
            }
        } else {
            const int pick = host().random().range(0, static_cast<int>(mutentsPrefabs.size()));
            if (Object* prototype = mutentsPrefabs[static_cast<std::size_t>(pick)].get()) {
                // The template's own place is only a starting point: Mutent::on_enable moves the
                // zombie to a random waypoint when the level has any.
                host().instantiate(*prototype, prototype->local_position(),
                                   prototype->local_rotation());
            } else if (!warned_no_templates_) {
                warned_no_templates_ = true;
                host().log().error("LevelManager on '" + object().path() +
                                   "': mutentsPrefabs entry " + std::to_string(pick) +
                                   " is empty; no zombie is made for it");
            }
        }
        // Waits after a failed pick too, so the pace does not depend on the templates being filled
        // in.
        co_await seconds(1);
    }
}

// Revives by switching the object off and on: the second step runs Mutent::on_enable, which resets
// health, agent and colliders. Until then the body lies there for 30 seconds. If the level is won
// meanwhile, the revived zombie switches itself off in its next update.
Routine LevelManager::MakeMutentLive(Ref<Object> go) {
    co_await seconds(30);
    show(go, false);
    co_await seconds(1);
    show(go, true);
}

void LevelManager::Win() {
    // A second kill in the same frame, or a chapter goal met twice, must not
    // store progress again or pay a second bonus.
    if (isLevelClaar) return;
    show(crossHere, false);
    isLevelClaar = true;

    persist::ProgressStore& p = prefs(host());
    // Read before the progress code below moves SelectedLevel on, so the bonus belongs to the
    // level just won: level 3 pays 50 * 3 + 50 = 200.
    const int bonus = add_saturated(mul_saturated(50, p.get_int(keys::SelectedLevel, 1)), 50);
    if (Text* t = BounusTxt.get()) t->set_text("+" + std::to_string(bonus));
    UpdateMoney(bonus);
    show(SccessPanel, true);

    int stars = 3;
    const int story = p.get_int(keys::StoryMode, 0);
    if (story != 0) {
        if (story == 1) {
            const int next = add_saturated(p.get_int(keys::StoryIndex, 0), 1);
            p.set_int(keys::StoryIndex, next);
            Object* parent = storyModeParent.get();
            const int chapters = parent ? static_cast<int>(parent->child_count()) : 0;
            // After the last chapter the story starts over: with 5 chapters, winning index 4 makes
            // next 5, so the index goes back to 0 and the completion mark is set.
            if (next == chapters) {
                p.set_int(keys::StoryIndex, 0);
                p.set_int(keys::StoryIndex_complete, 1);
            }
        }
    } else {
        const float elapsed = static_cast<float>(host().time()) - levelTime;
        const float last = p.get_float(keys::LastLevelTime, keys::kNoLastLevelTime);
        const int played = p.get_int(keys::isPlayed, 0);
        // A run under a minute, one quicker than the stored time, or the first one ever gets three
        // stars. Otherwise 1.5 times the stored time is the limit for two: with 50 stored, 70
        // seconds is under 75 and earns two stars, while 80 earns one.
        if (elapsed < 60)
            stars = 3;
        else if (elapsed < last)
            stars = 3;
        else if (played == 0)
            stars = 3;
        else if (elapsed < 1.5f * last)
            stars = 2;
        else
            stars = 1;

        // Must come before SelectedLevel changes below, or the stars would be filed under the next
        // level.
        p.set_int(keys::levelStart(p.get_int(keys::SelectedLevel, 0)), stars);

        if (played != 0) {
            const int c = p.get_int(keys::ClearedLevel, 0);
            const int s = p.get_int(keys::SelectedLevel, 0);
            // Only winning the furthest level opens a new one: with ClearedLevel 5, winning level
            // 5 moves both keys to 6, while winning level 2 moves SelectedLevel to 3 and leaves
            // ClearedLevel at 5.
            if (c == s) {
                p.set_int(keys::ClearedLevel, add_saturated(s, 1));
                p.set_int(keys::SelectedLevel, p.get_int(keys::ClearedLevel, 0));
            } else {
                p.set_int(keys::SelectedLevel, add_saturated(s, 1));
            }
            // Keeps a running average in which the latest win weighs half: 50 stored and 80 now
            // give 65. This is the time the star limits of the next win are measured against.
            p.set_float(keys::LastLevelTime,
                        (elapsed + p.get_float(keys::LastLevelTime, 0)) * 0.5f);
        } else {
            p.set_float(keys::LastLevelTime, elapsed);
            p.set_int(keys::isPlayed, 1);
            p.set_int(keys::ClearedLevel, add_saturated(p.get_int(keys::SelectedLevel, 0), 1));
            p.set_int(keys::SelectedLevel, p.get_int(keys::ClearedLevel, 0));
        }
    }

    start_routine("WinEffect", WinEffect(stars));
}

// Reveals the stars one per second, using the star count as the number of children to show. A
// missing parent or child is skipped but still takes its second.
Routine LevelManager::WinEffect(int stars) {
    for (int i = 0; i < stars; ++i) {
        Object* parent = starsParent.get();
        if (Object* star = parent ? parent->child(static_cast<std::size_t>(i)) : nullptr) {
            star->set_active(true);
            host().service<TweenService>().scale(
                *star, Vec3::one(),
                TweenDef{.seconds = 0.5, .easing = Easing::backOut, .owner = Ref<Component>(this)});
        }
        co_await seconds(1);
    }
}

void LevelManager::GameOver() {
    show(GameOverPanel, true);
    show(crossHere, false);
}

void LevelManager::PlayerDie() {
    // A death uses the same delayed save as a coin gain and joins one that is already waiting.
    if (!isSavingInProcess) start_routine("SaveData", SaveData(1));
    GameOver();
}

void LevelManager::NextBtnclick() {
    Host& h = host();
    h.set_time_scale(1);
    start_routine("SaveData", SaveData(0));
    persist::ProgressStore& p = prefs(h);
    if (p.get_int(keys::StoryMode, 0) == 1) {
        h.load_scene(std::string(scenes::CutScenes));
    } else {
        // Next always goes to the furthest open level, replacing the step of one that Win stored
        // after a replay of an older level.
        p.set_int(keys::SelectedLevel, p.get_int(keys::ClearedLevel, 0));
        h.load_scene(std::string(scenes::GamePlay));
    }
    with_ads(h, [](AdManager& ads) { ads.ShowInterstitialAd(); });
}

// ---------------------------------------------------------------------------------------------
// HUD, pause, rewards

void LevelManager::ChangeHealth() {
    start_routine("Change_Health", Change_Health());
}

Routine LevelManager::Change_Health() {
    Object* top = healthSlider.get();
    Image* bar = top ? top->get_component<Image>() : nullptr;
    if (!bar) {
        host().log().error("LevelManager on '" + object().path() +
                           "': healthSlider has no Image to fill; the health bar stays as it is");
        co_return;
    }
    // Starts from what the bar shows now, not from the old hit points, so a blow during a running
    // animation carries on from the visible position.
    float current = bar->fill_amount();
    const float hp = player_hit_points();
    const float target = std::clamp(hp / 100.f, 0.f, 1.f);
    const float previous = lastHealth;
    // Updated before the first wait, so the next health change compares itself with this one even
    // while the bar is still moving.
    lastHealth = hp;

    auto paint = [this](float fill) {
        // Only the first bar is required and read; the second mirrors it and is left out when it
        // has no Image.
        for (const Ref<Object>* slider : {&healthSlider, &healthSliderBotom}) {
            Object* o = slider->get();
            Image* img = o ? o->get_component<Image>() : nullptr;
            if (!img) continue;
            // The gradient runs by health lost: a full bar takes the colour at 0, a quarter-full
            // bar the one at 0.75.
            img->set_color(gradient.evaluate(1.f - fill));
            img->set_fill_amount(fill);
        }
    };
    if (previous < hp) {
        // Moves in steps of 0.01 until the target is passed, so the bar ends up to one step beyond
        // it. Falling from 1.0 to 0.8 takes about 20 steps.
        while (current <= target) {
            current += 0.01f;
            paint(current);
            co_await seconds(0.01);
        }
    } else {
        while (current >= target) {
            current -= 0.01f;
            paint(current);
            co_await seconds(0.01);
        }
    }
}

void LevelManager::MutentHeadShot() {
    show(HeadShotSkullImage, true);
    if (AudioSource* voice = headShowVoice.get()) voice->play();
    call_after(0.5, [this] { HideSkullImage(); });
}

void LevelManager::HideSkullImage() {
    show(HeadShotSkullImage, false);
}

void LevelManager::Pause_btn_click() {
    // Writes directly instead of through SaveData, so the coins are stored before time stops. A
    // delayed save already waiting is left alone and simply writes once more.
    save_now();
    show(GamePausePanel, true);
    show(crossHere, false);
    host().set_time_scale(0);
}

void LevelManager::Resume_btn_click() {
    host().set_time_scale(1);
    show(crossHere, true);
    show(GamePausePanel, false);
}

void LevelManager::Restart_btn_click() {
    Host& h = host();
    // Pause_btn_click sets the time scale to 0, so it is put back before the scene is left. Coins
    // still waiting to be saved are written by on_disable.
    h.set_time_scale(1);
    h.load_scene(h.active_scene_index());
    with_ads(h, [](AdManager& ads) { ads.ShowInterstitialAd(); });
}

void LevelManager::Home_btn_click() {
    Host& h = host();
    h.set_time_scale(1);
    h.load_scene(std::string(scenes::HomeScreen));
    with_ads(h, [](AdManager& ads) { ads.ShowInterstitialAd(); });
}

// Loops until the component's routines are stopped. The buttons follow the video's readiness with
// up to a second of delay.
Routine LevelManager::CheckForVideoAd() {
    for (;;) {
        Object* health = VideoAdBtn.get();
        Object* coins = moneyVideoAdBtn.get();
        with_ads(host(), [&](AdManager& ads) {
            if (health) health->set_active(ads.isRewardedVideoReady());
            if (coins) coins->set_active(ads.isRewardedVideoReady());
        });
        co_await seconds(1);
    }
}

void LevelManager::ViewVideoAdBtnClick() {
    // Chosen when the pop-up opens, because GiveReward runs later and has only this flag to tell
    // health from coins.
    isMoney = false;
    show(rvPopUp, true);
}

void LevelManager::ViewVideoMoneyBtnClick() {
    isMoney = true;
    show(rvPopUp, true);
}

void LevelManager::RvYesButonClick() {
    with_ads(host(), [](AdManager& ads) { ads.ShowRewardedVideoAd(); });
}

void LevelManager::GiveReward() {
    if (isMoney) {
        UpdateMoney(kMoneyReward);
    } else {
        // The healing has to come before the bar routine, which reads the hit points to find its
        // target and direction.
        if (FPSPlayer* player = the_player()) player->HealPlayer(kHealthReward);
        start_routine("Change_Health", Change_Health());
    }
    isMoney = false;
}

// ---------------------------------------------------------------------------------------------
// Helpers

std::size_t LevelManager::waypoint_count() {
    Object* parent = wavePointParent.get();
    const std::size_t n = parent ? parent->child_count() : 0;
    // Zombies ask for the count on enabling and again at each change of waypoint, so the flag
    // keeps a level without waypoints from flooding the log.
    if (n == 0 && !warned_no_waypoints_) {
        warned_no_waypoints_ = true;
        host().log().error("LevelManager on '" + object().path() +
                           "': no waypoints under wavePointParent; zombies stay where their "
                           "template puts them and do not patrol");
    }
    return n;
}

Object* LevelManager::waypoint(std::size_t i) const {
    Object* parent = wavePointParent.get();
    return parent ? parent->child(i) : nullptr;
}

FPSPlayer* LevelManager::the_player() const {
    Object* o = FpsPlayer.get();
    return o ? o->get_component<FPSPlayer>() : nullptr;
}

float LevelManager::player_hit_points() const {
    FPSPlayer* player = the_player();
    // Without a player the health reads as 0, so a bar update would run the bar down to empty.
    return player ? player->hitPoints : 0.f;
}

void LevelManager::save_now() {
    SelectinSave* save = ss.get();
    if (!save) return;
    // A failed write is logged and goes no further, so pausing or leaving the level carries on and
    // the coins stay in memory.
    try {
        save->save_or_report();
    } catch (const std::exception& e) {
        host().log().error(std::string("LevelManager: saving the guns and coins failed: ") +
                           e.what());
    }
}

// ---------------------------------------------------------------------------------------------

void LevelManager::reflect(TypeBuilder<LevelManager>& t) {
    // The private run values are registered as state and the public members as fields; the two
    // warned flags are not registered at all.
    t.field("gradient", &LevelManager::gradient, "health bar colour by health lost")
        .field("wavePointParent", &LevelManager::wavePointParent,
               "its children are the zombies' spawn and patrol points")
        .field("FpsPlayer", &LevelManager::FpsPlayer, "the player object")
        .field("FpsWeapon", &LevelManager::FpsWeapon,
               "the player's weapon holder, carrying the SelectinSave")
        .field("blood", &LevelManager::blood, "the one shared blood-splash effect")
        .field("mutentsPrefabs", &LevelManager::mutentsPrefabs, "zombie templates")
        .field("currentdamageAmt", &LevelManager::currentdamageAmt,
               "damage base for zombies enabled from now on")
        .field("money", &LevelManager::money, "coins shown in this level")
        .field("zombieSpeed", &LevelManager::zombieSpeed,
               "speed given to zombies enabled from now on")
        .field("isLevelClaar", &LevelManager::isLevelClaar, "set by the win")
        .field("GameOverPanel", &LevelManager::GameOverPanel, "shown on death")
        .field("GamePausePanel", &LevelManager::GamePausePanel, "the pause panel")
        .field("VideoAdBtn", &LevelManager::VideoAdBtn, "rewarded video for health")
        .field("moneyVideoAdBtn", &LevelManager::moneyVideoAdBtn, "rewarded video for coins")
        .field("healthSlider", &LevelManager::healthSlider, "health bar (with a fill Image)")
        .field("healthSliderBotom", &LevelManager::healthSliderBotom,
               "second health bar (with a fill Image)")
        .field("SccessPanel", &LevelManager::SccessPanel, "success panel shown on a win")
        .field("storyModeParent", &LevelManager::storyModeParent,
               "its children are the story chapters")
        .field("map", &LevelManager::map, "map display, switched on in story mode")
        .field("rvPopUp", &LevelManager::rvPopUp, "rewarded-video confirmation pop-up")
        .field("HeadShotSkullImage", &LevelManager::HeadShotSkullImage, "head-shot indicator")
        .field("crossHere", &LevelManager::crossHere, "the crosshair")
        .field("moneyTxt", &LevelManager::moneyTxt, "coin counter")
        .field("BounusTxt", &LevelManager::BounusTxt, "win bonus text")
        .field("starsParent", &LevelManager::starsParent, "its first three children are the stars")
        .state("ss", &LevelManager::ss, "the gun save loader found on FpsWeapon")
        .state("isMoney", &LevelManager::isMoney, "the pending rewarded video pays coins")
        .state("lastHealth", &LevelManager::lastHealth,
               "player hit points at the last health bar update")
        .state("isSavingInProcess", &LevelManager::isSavingInProcess, "a delayed save is waiting")
        .state("totalZombieKilled", &LevelManager::totalZombieKilled, "kills in this level")
        .state("killTarget", &LevelManager::killTarget, "kills that win in level mode")
        .state("levelTime", &LevelManager::levelTime, "game time at the level start")
        .field("headShowVoice", &LevelManager::headShowVoice, "head-shot sound")
        .op("ApplyStory", &LevelManager::ApplyStory)
        .op("UpdateMoney", &LevelManager::UpdateMoney)
        .op("SaveData", &LevelManager::SaveData)
        .op("MutentKilled", &LevelManager::MutentKilled)
        .op("GenrateMutent", &LevelManager::GenrateMutent)
        .op("MakeMutentLive", &LevelManager::MakeMutentLive)
        .op("Win", &LevelManager::Win)
        .op("WinEffect", &LevelManager::WinEffect)
        .op("GameOver", &LevelManager::GameOver)
        .op("PlayerDie", &LevelManager::PlayerDie)
        .op("NextBtnclick", &LevelManager::NextBtnclick)
        .op("ChangeHealth", &LevelManager::ChangeHealth)
        .op("Change_Health", &LevelManager::Change_Health)
        .op("MutentHeadShot", &LevelManager::MutentHeadShot)
        .op("HideSkullImage", &LevelManager::HideSkullImage)
        .op("Pause_btn_click", &LevelManager::Pause_btn_click)
        .op("Resume_btn_click", &LevelManager::Resume_btn_click)
        .op("Restart_btn_click", &LevelManager::Restart_btn_click)
        .op("Home_btn_click", &LevelManager::Home_btn_click)
        .op("CheckForVideoAd", &LevelManager::CheckForVideoAd)
        .op("ViewVideoAdBtnClick", &LevelManager::ViewVideoAdBtnClick)
        .op("ViewVideoMoneyBtnClick", &LevelManager::ViewVideoMoneyBtnClick)
        .op("RvYesButonClick", &LevelManager::RvYesButonClick)
        .op("GiveReward", &LevelManager::GiveReward);
}

}  // namespace gw
