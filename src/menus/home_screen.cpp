/*
 * Runs the main menu around one coin count and one loading routine. start() takes the coins from
 * the SelectinSave on the same object, clears the way-of-play keys and starts the video check;
 * from then on `money` is the working copy, raised in GiveReward() and written back by
 * UpdateMoney(). The video button only requests the video, and the coins arrive later through the
 * poll in after_update(). The journey buttons all end in start_journey(), which shows the loading
 * panel and starts LoadAsinc().
 */
#include "menus/home_screen.hpp"

#include "ads/ad_manager.hpp"
#include "platform/device/app_services.hpp"
#include "platform/device/input_state.hpp"
#include "platform/host/host.hpp"
#include "platform/host/saturated.hpp"
#include "platform/persist/storage.hpp"
#include "platform/ui/ui_service.hpp"
#include "progress/progress_keys.hpp"
#include "progress/scene_loading.hpp"
#include "progress/scene_names.hpp"

namespace gw {

using persist::prefs;

void HomeScreen::start() {
    host().service<AppServices>().set_never_sleep(true);
    host().set_time_scale(1);

    // The coins must be read before UpdateMoney() runs below: it writes `money` into the loader
    // and saves, so an earlier call would store the initial 0 over the player's coins.
    ss = Ref<SelectinSave>(object().get_component<SelectinSave>());
    if (SelectinSave* save = ss.get())
        money = save->money;
    else
        host().log().error("HomeScreen on '" + object().path() +
                           "' has no SelectinSave beside it: coins are neither loaded nor saved");

    start_routine("CheckForVideoAd", CheckForVideoAd());
    UpdateMoney();
    prefs(host()).set_int(keys::isLevelSelection, 0);

    InputState& input = host().service<InputState>();
    input.set_cursor_lock_state(CursorLockMode::None);
    input.set_cursor_visible(true);

    prefs(host()).set_int(keys::StoryMode, 0);

    if (Text* label = StoryButtonText.get()) {
        bool story_done = prefs(host()).get_int(keys::StoryIndex_complete, 0) == 1;
        label->set_text(story_done ? "Play Agian\nGravewick" : "Gravewick");
    }
}

void HomeScreen::after_update() {
    if (collect_pending_reward(host())) GiveReward();
}

void HomeScreen::Play_btn_click() {
    start_journey(std::string(scenes::LevelSelection));
}

void HomeScreen::Untold_btn_click() {
    start_journey(scenes::tutorial_first(prefs(host()), scenes::GamePlay));
}

void HomeScreen::Tutorial_btn_click() {
    start_journey(std::string(scenes::GamePlayTutorial));
}

void HomeScreen::Store_btn_click() {
    start_journey(std::string(scenes::GunSelection));
}

// Clearing the key also brings the button's label back to plain "Gravewick" the next time start()
// runs, until the key is 1 again.
void HomeScreen::Story_btn_click() {
    // A replay after the last chapter starts over: the level win has already put "StoryIndex"
    // back to 0.
    prefs(host()).set_int(keys::StoryIndex_complete, 0);
    start_journey(std::string(scenes::CutScenes));
}

void HomeScreen::ViewVideoAdBtnClick() {
    with_ads(host(), [](AdManager& ads) { ads.ShowRewardedVideoAd(); });
}

void HomeScreen::RateUs() {
    AppServices& app = host().service<AppServices>();
    app.open_url(app.store_address() + kStoreDetailsPath + app.identifier());
}

void HomeScreen::UpdateMoney() {
    if (Text* text = moneyText.get())
        text->set_text(host().service<UiService>().format_grouped(money));
    if (SelectinSave* save = ss.get()) {
        // The whole count is assigned, not a difference, so coins changed directly on the loader
        // after start() are overwritten here.
        save->money = money;
        save->save_or_report();
    }
}

void HomeScreen::GiveReward() {
    money = add_saturated(money, kVideoReward);
    UpdateMoney();
}

Routine HomeScreen::CheckForVideoAd() {
    for (;;) {
        // Reset on each pass: if with_ads() does not run the callback, the offer is hidden rather
        // than left as it was.
        bool ready = false;
        with_ads(host(), [&](AdManager& ads) { ready = ads.isRewardedVideoReady(); });
        if (Object* button = videoBtn.get()) button->set_active(ready);
        co_await seconds(1);
    }
}

// The callback holds a plain `this`, so the routine must not outlive the home screen. Start it on
// this component, as start_journey() and ArenaChoice do.
Routine HomeScreen::LoadAsinc(std::string i) {
    return LoadSceneWithBar(host(), std::move(i), loadingBarFill, [this] { ShowAd(); });
}

void HomeScreen::ShowAd() {
    if (isAdShown) return;
    // Set before the request, so it records that an ad was asked for, not that one appeared; a
    // failed request is not repeated.
    isAdShown = true;
    with_ads(host(), [](AdManager& ads) { ads.ShowInterstitialAd(); });
}

void HomeScreen::start_journey(std::string scene) {
    // Without a fill image or a parent panel the journey still loads, just with no panel shown.
    if (Image* fill = loadingBarFill.get())
        if (Object* panel = fill->object().parent()) panel->set_active(true);
    start_routine("LoadAsinc", LoadAsinc(std::move(scene)));
}

void HomeScreen::reflect(TypeBuilder<HomeScreen>& t) {
    t.field("loadingBarFill", &HomeScreen::loadingBarFill,
            "fill image of the loading bar; its parent object is the loading panel")
        .field("videoBtn", &HomeScreen::videoBtn, "the rewarded-video button")
        .field("moneyText", &HomeScreen::moneyText, "coin counter")
        .field("StoryButtonText", &HomeScreen::StoryButtonText, "label of the story button")
        .state("ss", &HomeScreen::ss, "the gun save loader on this object")
        .state("money", &HomeScreen::money, "coins shown")
        .state("isAdShown", &HomeScreen::isAdShown,
               "the one interstitial of this visit has been requested")
        .op("Play_btn_click", &HomeScreen::Play_btn_click)
        .op("Untold_btn_click", &HomeScreen::Untold_btn_click)
        .op("Tutorial_btn_click", &HomeScreen::Tutorial_btn_click)
        .op("Store_btn_click", &HomeScreen::Store_btn_click)
        .op("Story_btn_click", &HomeScreen::Story_btn_click)
        .op("ViewVideoAdBtnClick", &HomeScreen::ViewVideoAdBtnClick)
        .op("RateUs", &HomeScreen::RateUs)
        .op("UpdateMoney", &HomeScreen::UpdateMoney)
        .op("GiveReward", &HomeScreen::GiveReward)
        .op("CheckForVideoAd", &HomeScreen::CheckForVideoAd)
        .op("LoadAsinc", &HomeScreen::LoadAsinc)
        .op("ShowAd", &HomeScreen::ShowAd);
}

}  // namespace gw
