/*
 * Tests the home screen's own logic on a tiny scene built from JSON, where each part can be
 * configured or left out. Home defines that scene, a test then prepares prefs, save file or
 * services, and open() loads it and runs the start step. After that, operations are called by name
 * and results are read from the widgets, the prefs, the save file, the log and the screen's
 * registered fields. Preparation has to come before open(), because the start step reads the saved
 * state and resets part of it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "home_fixture.hpp"
#include "menus/home_screen.hpp"
#include "platform/data/refs.hpp"
#include "platform/device/app_services.hpp"
#include "platform/device/input_state.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "progress/progress_keys.hpp"

namespace gw {
namespace {

using test::HomeWorld;

// The smallest home screen: the save loader and the screen on one object, the scene's ad
// manager, the coin counter, the video offer, the story label and the loading panel.
Json home_objects(int configured_money = 500, bool with_ads = true) {
    // The order matters, as entries are later changed by index: object 0 holds the save loader as
    // component 0 and the screen as component 1, and object 1 is the ad manager. Moving one means
    // changing the lines below and the test without a save loader.
    Json objects = Json::parse(R"([
      {"name": "Home", "components": [
        {"type": "SelectinSave", "saveMode": "File", "isHomeScreen": true,
         "isSelectionLevel": true, "gunsDefultCopy": [
           {"name": "Pistol", "avaialbal": true, "isBaughted": true, "gunPrice": "0",
            "damage": 10, "clipCapecity": 12, "fireRate": 0.3, "ammo": 60}]},
        {"type": "HomeScreen", "loadingBarFill": "/Canvas/Loading/Fill",
         "videoBtn": "/Canvas/Video", "moneyText": "/Canvas/Coins",
         "StoryButtonText": "/Canvas/Story/Label"}]},
      {"template": "templates/AdManager.json", "name": "AdManager"},
      {"name": "Canvas", "children": [
        {"name": "Coins", "components": [{"type": "Text"}]},
        {"name": "Video", "components": [{"type": "Button"}]},
        {"name": "Story", "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
        {"name": "Loading", "active": false, "children": [
          {"name": "Fill", "components": [{"type": "Image", "fillAmount": 0}]}]}]}])");
    // This is the balance used when there is no save file; a saved balance takes its place.
    objects[0]["components"][0]["money"] = configured_money;
    if (!with_ads) objects.erase(1);
    return objects;
}

// A home world whose "HomeScreen" is the small one above, opened and started (one frame).
struct Home : HomeWorld {
    // Replaces the empty placeholder that HomeWorld defined under this name. Nothing is loaded
    // yet, which leaves the test room to set keys or write a save file first.
    explicit Home(int configured_money = 500, bool with_ads = true) {
        define("HomeScreen", home_objects(configured_money, with_ads));
    }
    // The returned reference belongs to this visit; after another scene load, fetch the screen
    // again through screen().
    HomeScreen& open() {
        host().load_scene_now("HomeScreen");
        host().frame();
        return screen();
    }
    HomeScreen& screen() { return get<HomeScreen>("/Home"); }
    // Reads a working field of the screen as JSON through its registered description. The name
    // must be a registered field, since the lookup result is used without a check.
    Json state(const char* field) {
        const FieldInfo* f = w.registry.find<HomeScreen>()->find_field(field);
        return f->write(&screen(), WriteContext{&w.registry});
    }
    // The operation goes through the registry by name, so no button is needed and one that is
    // hidden doesn't stop the call.
    void call(const char* op, std::vector<Json> args = {}) {
        ASSERT_TRUE(call_operation(w.registry, screen(), op, args, host())) << op;
    }
};

TEST(HomeScreen, StartClearsTheWayOfPlayAndLabelsTheStoryButton) {
    struct Case {
        std::optional<int> story_complete;
        const char* label;
    };
    // Just the value 1 adds the play-again line. A missing key, 0 and 2 give the plain title, so
    // the comparison is with exactly 1 and not with "at least 1".
    const Case cases[] = {{std::nullopt, "Gravewick"},
                          {0, "Gravewick"},
                          {1, "Play Agian\nGravewick"},
                          {2, "Gravewick"}};
    for (const Case& c : cases) {
        Home h;
        // Whatever the last scene left behind: a level pick, a story chapter, a pause.
        h.prefs().set_int(keys::isLevelSelection, 1);
        h.prefs().set_int(keys::StoryMode, 1);
        // For the first case the key stays absent, because the last check tells a missing key from
        // a stored 0.
        if (c.story_complete) h.prefs().set_int(keys::StoryIndex_complete, *c.story_complete);
        // Starts from a stopped clock and a locked, hidden cursor, so the checks below can't pass
        // on default values.
        h.host().set_time_scale(0);
        InputState& input = h.host().service<InputState>();
        input.set_cursor_lock_state(CursorLockMode::Locked);
        input.set_cursor_visible(false);

        h.open();
        EXPECT_EQ(h.get<Text>("/Canvas/Story/Label").text(), c.label);
        // find() looks at the stored entry itself. Reading with a default of 0 would also pass if
        // the start step had removed the key or never written it.
        EXPECT_EQ(h.prefs().find(keys::isLevelSelection)->i, 0);
        EXPECT_EQ(h.prefs().find(keys::StoryMode)->i, 0);
        EXPECT_EQ(h.host().time_scale(), 1.f);
        EXPECT_TRUE(h.host().service<AppServices>().never_sleep());
        EXPECT_EQ(input.cursor_lock_state(), CursorLockMode::None);
        EXPECT_TRUE(input.cursor_visible());
        // The label is read, never written.
        EXPECT_EQ(h.prefs().find(keys::StoryIndex_complete).has_value(),
                  c.story_complete.has_value());
    }
}

TEST(HomeScreen, CoinCounterUsesTheGroupedPatternAndOpeningSavesOnce) {
    struct Case {
        std::optional<int> saved;  // money in the save file; none: the configured balance
        int configured;
        const char* shown;
    };
    // The pattern pads to two digits and groups by thousands: 5 shows as "05" and 1234 as "1,234".
    // The first three rows have a save file, whose money wins over the configured 500, even when
    // it is 0.
    const Case cases[] = {{0, 500, "00"},
                          {5, 500, "05"},
                          {1234, 500, "1,234"},
                          {std::nullopt, 1234567, "1,234,567"},
                          {std::nullopt, 7, "07"}};
    for (const Case& c : cases) {
        Home h(c.configured);
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before open() reads it.
        if (c.saved) {
            std::ofstream(h.storage.file("gunsData.data"))
                << Json{{"money", *c.saved}, {"guns", Json::array()}}.dump();
        }
        h.open();
        int expected = c.saved.value_or(c.configured);
        EXPECT_EQ(h.get<Text>("/Canvas/Coins").text(), c.shown);
        EXPECT_EQ(h.state("money"), expected);
        EXPECT_EQ(h.log_count("data_Saved"), 1) << "opening saves once, even without a change";
        EXPECT_EQ(h.save_file()["money"], expected);
        // 120 frames are two seconds of standing still, enough to expose a save that repeats on a
        // timer or on each frame.
        h.host().run_frames(120);
        EXPECT_EQ(h.log_count("data_Saved"), 1) << "and not again while nothing changes";
    }
}

// Follows one reward through the counter, the loader's balance and the file: 40 + 100 = 140. The
// log then holds two saves, the one on opening and the one for the reward.
TEST(HomeScreen, ACoinChangeOnTheHomeScreenReachesTheSaveFileAtOnce) {
    Home h(40);
    HomeScreen& s = h.open();
    h.call("GiveReward");
    EXPECT_EQ(h.get<Text>("/Canvas/Coins").text(), "140");
    EXPECT_EQ(h.get<SelectinSave>("/Home").money, 140);
    EXPECT_EQ(h.save_file()["money"], 140) << "saved in the same step";
    EXPECT_EQ(h.log_count("data_Saved"), 2);
    EXPECT_EQ(h.save_file()["guns"].size(), 1u);
    (void)s;

    // A fresh visit reads the saved balance back.
    h.host().load_scene("HomeScreen");
    // load_scene only asks for the scene; this frame makes the change and runs the new screen's
    // start step, so the counter is already filled afterwards.
    h.host().frame();
    EXPECT_EQ(h.get<Text>("/Canvas/Coins").text(), "140");
}

TEST(HomeScreen, VideoOfferIsShownOnlyWhileAVideoIsReadyCheckedEverySecond) {
    // Both setups must behave the same: a manager with no video ready, and no manager at all.
    for (bool with_ads : {true, false}) {
        Home h(500, with_ads);
        // open() isn't used here because it would run the first frame, and the button has to be
        // seen before the start step hides it.
        h.host().load_scene_now("HomeScreen");
        Object& video = h.at("/Canvas/Video");
        ASSERT_TRUE(video.active_self()) << "authored visible";
        h.host().frame();
        // No ad network stands behind the ad manager yet: no video is ever ready. A scene
        // without an ad manager simply has no video to offer.
        EXPECT_FALSE(video.active_self()) << with_ads;
        // Switched on by hand to reveal the next look. Frames 1 to 59 leave it on and frame 60
        // hides it again, which pins the interval to one second.
        video.set_active(true);
        h.host().run_frames(59);
        EXPECT_TRUE(video.active_self()) << "not looked at again within the second";
        h.host().frame();
        EXPECT_FALSE(video.active_self()) << "looked at once a second";
        // Called although the button is hidden, to show that the handler itself gives no coins
        // when no video can be shown.
        h.call("ViewVideoAdBtnClick");
        h.host().run_frames(10);
        EXPECT_EQ(h.state("money"), 500) << "no reward without a watched video";
        EXPECT_FALSE(h.log_has_errors()) << with_ads;
    }
}

TEST(HomeScreen, JourneysShowTheLoadingBarAndOpenTheirScene) {
    struct Case {
        const char* op;
        std::optional<int> tutorial_played;
        const char* scene;
    };
    // A missing key counts as 0 and leads to the tutorial. The 3 shows that values other than 1
    // also count as played.
    const Case cases[] = {
        {"Play_btn_click", std::nullopt, "LevelSelection"},
        {"Untold_btn_click", std::nullopt, "GamePlayTutorial"},
        {"Untold_btn_click", 0, "GamePlayTutorial"},
        {"Untold_btn_click", 1, "GamePlay"},
        {"Untold_btn_click", 3, "GamePlay"},
        {"Tutorial_btn_click", 1, "GamePlayTutorial"},
        {"Store_btn_click", std::nullopt, "GunSelection"},
        {"Story_btn_click", std::nullopt, "CutScenes"},
    };
    for (const Case& c : cases) {
        Home h;
        if (c.tutorial_played)
            h.prefs().set_int(keys::Is_GamePlayTutorial_Played, *c.tutorial_played);
        // Starts at 1 so that the story journey's reset to 0 can be seen; the other journeys must
        // leave the 1 alone.
        h.prefs().set_int(keys::StoryIndex_complete, 1);
        h.open();
        Image& fill = h.get<Image>("/Canvas/Loading/Fill");
        Object& panel = h.at("/Canvas/Loading");
        ASSERT_FALSE(panel.active_self());
        // Drops the lines from opening, so that the "0.9" looked for at the end comes from this
        // journey.
        h.host().log().clear();

        h.call(c.op);
        EXPECT_TRUE(panel.active_self()) << c.op << ": the loading panel comes first";
        bool story = std::string(c.op) == "Story_btn_click";
        EXPECT_EQ(h.prefs().get_int(keys::StoryIndex_complete, -1), story ? 0 : 1) << c.op;

        EXPECT_EQ(h.state("isAdShown"), false) << c.op << ": the interstitial waits for the load";

        float highest = 0;
        bool ad_asked_before_hand_over = false;
        int frames = 0;
        // Samples are taken before each frame, while the home screen is still there; after the
        // hand-over its fill and state can't be read. The flag is overwritten on each pass, so it
        // ends with the value from just before the last frame. The limit of 300 ends the loop if
        // the scene never changes.
        while (h.host().active_scene() == "HomeScreen" && frames < 300) {
            ad_asked_before_hand_over = h.state("isAdShown") == true;
            highest = std::max(highest, fill.fill_amount());
            h.host().frame();
            ++frames;
        }
        EXPECT_EQ(h.host().active_scene(), c.scene)
            << c.op << " " << c.tutorial_played.value_or(-1);
        EXPECT_FLOAT_EQ(highest, 0.9f) << c.op << ": never shown above 0.9";
        EXPECT_TRUE(ad_asked_before_hand_over) << c.op;
        // The same count as with the real scene file: 61 frames on the menu, then the one that
        // changes the scene.
        EXPECT_EQ(frames, 62) << c.op << ": a second's wait, the load, the hand-over";
        EXPECT_TRUE(h.host().log().contains("0.9")) << c.op;
    }
}

// The flag isAdShown belongs to the screen object and not to the prefs, so a new visit starts with
// it false again.
TEST(HomeScreen, TheInterstitialIsAskedForOncePerVisit) {
    Home h;
    h.open();
    h.call("ShowAd");
    EXPECT_EQ(h.state("isAdShown"), true);
    h.call("ShowAd");  // the second request of the visit does nothing
    EXPECT_EQ(h.state("isAdShown"), true);

    // A new visit may ask again; pressing two journeys in a row still asks only once, when
    // the load is ready.
    h.host().load_scene("HomeScreen");
    h.host().frame();
    EXPECT_EQ(h.state("isAdShown"), false);
    // Both presses fall in the same frame. After 61 frames the load is ready and the ad has been
    // asked for; frame 62 opens the scene of the second press.
    h.call("Play_btn_click");
    h.call("Store_btn_click");
    h.host().run_frames(61);
    EXPECT_EQ(h.state("isAdShown"), true);
    h.host().frame();
    EXPECT_EQ(h.host().active_scene(), "GunSelection") << "the later press wins the load";
}

// Takes the same 62 frames as with a manager: the missing ad must not hold up the load or log an
// error.
TEST(HomeScreen, WithoutAnAdManagerTheJourneysStillLoad) {
    Home h(500, false);
    h.open();
    h.call("Store_btn_click");
    h.host().run_frames(62);
    EXPECT_EQ(h.host().active_scene(), "GunSelection");
    EXPECT_FALSE(h.log_has_errors());
}

TEST(HomeScreen, RateUsOpensTheStorePageOfTheAppAndStaysOnTheMenu) {
    struct Case {
        const char* store;
        const char* id;
        const char* opened;
    };
    // The page address is the store address, a fixed path and the app identifier joined together.
    // Null leaves the service's default in place, so the first row checks the defaults and the
    // second checks that both parts can be replaced.
    const Case cases[] = {
        {nullptr, nullptr, "https://play.google.com/store/apps/details?id=com.gravewick.game"},
        {"https://store.example", "org.example.zombies",
         "https://store.example/store/apps/details?id=org.example.zombies"},
    };
    for (const Case& c : cases) {
        Home h;
        AppServices& app = h.host().service<AppServices>();
        if (c.store) app.set_store_address(c.store);
        if (c.id) app.set_identifier(c.id);
        h.open();
        h.call("RateUs");
        EXPECT_EQ(app.opened(), std::vector<std::string>{c.opened});
        // 120 frames are well past the 62 a journey needs, so a scene load started by mistake
        // would show up here.
        h.host().run_frames(120);
        EXPECT_EQ(h.host().active_scene(), "HomeScreen");
        EXPECT_FALSE(h.at("/Canvas/Loading").active_self());
    }
}

TEST(HomeScreen, WithoutASaveLoaderTheCoinsShowButAreNotSaved) {
    HomeWorld h;
    Json objects = home_objects();
    // Component 0 is the save loader; removing it leaves the screen alone on its object.
    objects[0]["components"].erase(0);
    h.define("HomeScreen", objects);
    h.host().load_scene_now("HomeScreen");
    h.host().frame();
    EXPECT_TRUE(h.host().log().contains(
        "HomeScreen on '/Home' has no SelectinSave beside it: coins are neither loaded nor saved"));
    // With no loader to supply a balance the counter shows zero in its two-digit form, and not the
    // 500 that went away with the loader.
    EXPECT_EQ(h.get<Text>("/Canvas/Coins").text(), "00");
    EXPECT_EQ(h.save_file(), nullptr);
    EXPECT_EQ(h.prefs().find(keys::StoryMode)->i, 0) << "the rest of the start still runs";
}

}  // namespace
}  // namespace gw
