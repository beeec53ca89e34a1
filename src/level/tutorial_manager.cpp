/*
 * Leads the player through the tutorial as a small state machine. start plays dialog 0, then
 * CheckPoint_1, CkeckPoint_2 and CkeckPoint_3 each set stepCount and play the next dialog, and
 * DialogComplete uses stepCount to decide what appears once that dialog has ended. CkeckPoint_2 is
 * triggered by after_update when the player has turned far enough; the other two are registered
 * operations called from outside the class. A kill finally brings up the success panel after a
 * delay and records the tutorial as played. checkpointCount and dialogCount must be set before the
 * helpers that read them run.
 */
#include "level/tutorial_manager.hpp"

#include <string>

#include "ads/ad_manager.hpp"
#include "level/dialogos.hpp"
#include "platform/fps/mouse_look.hpp"
#include "platform/host/host.hpp"
#include "platform/persist/storage.hpp"
#include "progress/progress_keys.hpp"
#include "progress/scene_names.hpp"

namespace gw {

namespace {

// Ignores null, so an object left unset in the scene, or a failed checkpoint or hint lookup, skips
// that one change and the step carries on.
void show(Object* o, bool on) {
    if (o) o->set_active(on);
}

void show(const Ref<Object>& o, bool on) {
    show(o.get(), on);
}

}  // namespace

// An index outside the list is logged and gives null. An entry within the list whose object does
// not resolve also gives null, but without a log line.
Object* TutorialManager::checkpoint(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= CheckPoint.size()) {
        host().log().error("TutorialManager on '" + object().path() + "' has no check point " +
                           std::to_string(i) + " (it holds " + std::to_string(CheckPoint.size()) +
                           ")");
        return nullptr;
    }
    return CheckPoint[static_cast<std::size_t>(i)].get();
}

Object* TutorialManager::hint(std::size_t i) const {
    Object* parent = actionPointsParent.get();
    return parent ? parent->child(i) : nullptr;
}

void TutorialManager::set_look_control(bool on) {
    Object* cam = PlayerCamera.get();
    if (MouseLook* look = cam ? cam->get_component<MouseLook>() : nullptr) look->set_enabled(on);
}

// Plays the list that dialogCount points at, so callers set dialogCount first. When the box has no
// Dialogos or the index is out of range, it logs and leaves the box as it was.
void TutorialManager::play_dialog(const Ref<Object>& box) {
    Object* o = box.get();
    Dialogos* player = o ? o->get_component<Dialogos>() : nullptr;
    if (!player) {
        host().log().error("TutorialManager on '" + object().path() +
                           "': a dialog box without a Dialogos cannot play dialog " +
                           std::to_string(dialogCount));
        return;
    }
    if (dialogCount < 0 || static_cast<std::size_t>(dialogCount) >= dialog.size()) {
        host().log().error("TutorialManager on '" + object().path() + "' has no dialog " +
                           std::to_string(dialogCount) + " (it holds " +
                           std::to_string(dialog.size()) + ")");
        return;
    }
    // The list is handed over before the text effect starts, so the effect runs on this step's
    // lines.
    player->dialog = dialog[static_cast<std::size_t>(dialogCount)];
    o->set_active(true);
    player->PlayTextEffect();
}

void TutorialManager::start() {
    show(BlackOutPanel, true);
    // Looking around stays off until CheckPoint_1 turns it on.
    set_look_control(false);
    dialogCount = 0;
    play_dialog(DialogGirlRight);
    show(checkpoint(checkpointCount), true);
}

void TutorialManager::after_update() {
    if (!startRoationChecking) return;
    Object* body = Player.get();
    if (!body) return;
    // Both limits use the same 0 to 360 scale, so MinRotLimit must not exceed MaxRotLimit: a
    // window of 80 to 100 accepts a yaw of 90, and a quarter turn the other way reads 270 and is
    // refused. A window across 0 cannot be expressed.
    const float yaw = body->local_euler().y;  // 0..360
    if (MinRotLimit <= yaw && yaw <= MaxRotLimit) CkeckPoint_2();
}

// Acts on the step whose dialog has just ended; the checkpoint methods set stepCount for it.
void TutorialManager::DialogComplete() {
    // Either box may have been the speaker, so the first child of both is hidden.
    for (const Ref<Object>* box : {&DialogGirlRight, &DialogGirlLeft})
        if (Object* o = box->get()) show(o->child(0), false);
    switch (stepCount) {
        case 0:
            show(hint(0), true);
            show(BlackOutPanel, false);
            break;
        case 1:
            show(hint(0), false);
            show(hint(1), true);
            break;
        case 2:
            show(hint(1), false);
            show(hint(0), true);
            break;
        // Step 3 has no outside trigger for what follows: the end of its dialog itself opens step
        // 4, with the left box speaking, the last check point and the fire button.
        case 3:
            checkpointCount = 3;
            // Moved on before dialog 4 starts, so that dialog's end lands in case 4 and this block
            // does not run twice.
            stepCount = 4;
            dialogCount = 4;
            show(DialogGirlRight, false);
            play_dialog(DialogGirlLeft);
            show(BlackOutPanel, false);
            show(checkpoint(3), true);
            show(FireButton, true);
            break;
        case 4:
            // No case handles 5, so any later dialog end only hides the boxes' first children.
            stepCount = 5;
            break;
        default:
            break;
    }
}

void TutorialManager::CheckPoint_1() {
    // The old check point is hidden while checkpointCount still names it; changing the count first
    // would leave that one on screen.
    show(checkpoint(checkpointCount), false);
    checkpointCount = 1;
    show(checkpoint(1), true);
    dialogCount = 1;
    play_dialog(DialogGirlRight);
    set_look_control(true);
    // From here on after_update compares the yaw each frame until CkeckPoint_2 switches the check
    // off.
    startRoationChecking = true;
    show(hint(0), false);
    stepCount = 1;
}

void TutorialManager::CkeckPoint_2() {
    // Cleared at once so the turning window fires a single time, even though the player may stay
    // inside it for many frames.
    startRoationChecking = false;
    show(checkpoint(checkpointCount), false);
    checkpointCount = 2;
    show(checkpoint(2), true);
    dialogCount = 2;
    play_dialog(DialogGirlRight);
    show(hint(1), false);
    stepCount = 2;
}

// Hides the current check point without showing another: checkpointCount stays as it is until
// DialogComplete sets it to 3, so the last check point appears only after dialog 3 has ended.
void TutorialManager::CkeckPoint_3() {
    show(checkpoint(checkpointCount), false);
    dialogCount = 3;
    play_dialog(DialogGirlRight);
    // Which hint is showing depends on whether dialog 2 had ended, so both are hidden.
    show(hint(1), false);
    show(hint(0), false);
    show(BlackOutPanel, true);
    show(GunSelectoinObject, true);
    stepCount = 3;
}

// Clears the narrator boxes at once and leaves the success panel to a routine, so the caller is
// not held up by the delay.
void TutorialManager::MutentKilled() {
    show(DialogGirlRight, false);
    show(DialogGirlLeft, false);
    start_routine("ShowSccussPanel", ShowSuccessLater());
}

Routine TutorialManager::ShowSuccessLater() {
    co_await seconds(kSuccessDelay);
    ShowSccussPanel();
}

void TutorialManager::ShowSccussPanel() {
    show(Success, true);
    // Written as the panel appears, not on a button press, so the tutorial counts as played
    // whichever way the player leaves it.
    host().service<persist::Storage>().prefs().set_int(keys::Is_GamePlayTutorial_Played, 1);
}

void TutorialManager::RestartButtonClick() {
    Host& h = host();
    // The scene load follows without looking at any result of the ad, here and in the two handlers
    // below.
    with_ads(h, [](AdManager& ads) { ads.ShowInterstitialAd(); });
    h.load_scene(h.active_scene());
}

void TutorialManager::NextButtonClick() {
    Host& h = host();
    with_ads(h, [](AdManager& ads) { ads.ShowInterstitialAd(); });
    h.load_scene(std::string(scenes::GunSelection));
}

void TutorialManager::HomeButtonClick() {
    Host& h = host();
    with_ads(h, [](AdManager& ads) { ads.ShowInterstitialAd(); });
    h.load_scene(std::string(scenes::HomeScreen));
}

void TutorialManager::reflect(TypeBuilder<TutorialManager>& t) {
    t.field("Success", &TutorialManager::Success, "the success panel")
        .field("CheckPoint", &TutorialManager::CheckPoint,
               "check points 0 to 3 (at least 4), shown one at a time")
        .field("dialog", &TutorialManager::dialog, "the dialog list of each step (at least 5)")
        .field("DialogGirlRight", &TutorialManager::DialogGirlRight,
               "the right narrator box (a Dialogos); its first child hides at each dialog's end")
        .field("DialogGirlLeft", &TutorialManager::DialogGirlLeft,
               "the left narrator box (a Dialogos); its first child hides at each dialog's end")
        .field("PlayerCamera", &TutorialManager::PlayerCamera,
               "carries the camera look control, off until check point 0 is reached")
        .field("Player", &TutorialManager::Player, "the body whose turning step 1 watches")
        .field("GunSelectoinObject", &TutorialManager::GunSelectoinObject,
               "weapon selection control, shown from step 3 on")
        .field("BlackOutPanel", &TutorialManager::BlackOutPanel,
               "darkening panel shown while some dialogs are read")
        .field("actionPointsParent", &TutorialManager::actionPointsParent,
               "its children 0 and 1 are the two on-screen hints")
        .field("FireButton", &TutorialManager::FireButton, "the fire button, shown for step 4")
        .field("MaxRotLimit", &TutorialManager::MaxRotLimit,
               "upper end of the turning window, degrees of local yaw 0..360")
        .field("MinRotLimit", &TutorialManager::MinRotLimit,
               "lower end of the turning window, degrees of local yaw 0..360")
        .state("checkpointCount", &TutorialManager::checkpointCount, "the current check point")
        .state("dialogCount", &TutorialManager::dialogCount, "the dialog list being played")
        .state("startRoationChecking", &TutorialManager::startRoationChecking,
               "the turning check is on")
        .state("stepCount", &TutorialManager::stepCount, "the current step, 0 to 5")
        .op("CheckPoint_1", &TutorialManager::CheckPoint_1)
        .op("CkeckPoint_2", &TutorialManager::CkeckPoint_2)
        .op("CkeckPoint_3", &TutorialManager::CkeckPoint_3)
        .op("DialogComplete", &TutorialManager::DialogComplete)
        .op("MutentKilled", &TutorialManager::MutentKilled)
        .op("ShowSccussPanel", &TutorialManager::ShowSccussPanel)
        .op("RestartButtonClick", &TutorialManager::RestartButtonClick)
        .op("NextButtonClick", &TutorialManager::NextButtonClick)
        .op("HomeButtonClick", &TutorialManager::HomeButtonClick);
}

}  // namespace gw
