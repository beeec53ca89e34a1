/*
 * Builds a small home screen whose gate shows or hides a consent panel, and checks the panel
 * against one stored preference. home_objects makes the scene with the panel authored on or off, a
 * FlowWorld registers it as HomeScreen, and one frame after the load settles the state that is
 * read. A preference has to be stored before the load, because the gate decides as the scene
 * starts.
 */
#include <gtest/gtest.h>

#include <optional>

#include "flow_fixture.hpp"
#include "platform/ui/button.hpp"
#include "progress/progress_keys.hpp"

namespace gw {
namespace {

// The home screen's consent setup in miniature: a menu, the consent panel covering it with its
// agree button, and the gate that decides at scene start whether the panel shows.
Json home_objects(bool panel_authored_active) {
    return Json::parse(R"([
      {"name": "Canvas", "components": [{"type": "ConsentGate", "consentPanel": "/Canvas/Consent"}],
       "children": [
         {"name": "Menu"},
         {"name": "Consent", "active": )" +
                       std::string(panel_authored_active ? "true" : "false") + R"(,
          "components": [{"type": "PrivacyPolicy"}],
          "children": [
            {"name": "AgreeButton", "components": [{"type": "Button", "onClick": [
              {"target": "/Canvas/Consent", "op": "OnPPAgreeButtonClick", "args": []}]}]}]}]}])");
}

TEST(Consent, PanelShowsAtSceneStartOnlyWhilePrivacyPolicyReadsZero) {
    struct Case {
        std::optional<int> stored;
        bool shown;
    };
    // A missing key counts as 0 and shows the panel. The 7 proves that the gate compares with zero
    // and does not look for exactly 1.
    const Case cases[] = {{std::nullopt, true}, {0, true}, {1, false}, {7, false}};
    for (const Case& c : cases)
        for (bool authored_active : {false, true}) {
            // A new world for each of the 4 x 2 combinations keeps a preference stored in one from
            // deciding the next.
            test::FlowWorld f;
            if (c.stored) f.prefs().set_int(keys::PrivacyPolicy, *c.stored);
            f.define("HomeScreen", home_objects(authored_active));
            f.host().load_scene_now("HomeScreen");
            f.host().frame();
            EXPECT_EQ(f.find("/Canvas/Consent")->active_self(), c.shown)
                << "stored " << (c.stored ? std::to_string(*c.stored) : "nothing")
                << ", authored active " << authored_active;
            EXPECT_TRUE(f.find("/Canvas/Menu")->active_self());
        }
}

TEST(Consent, AgreeStoresTheKeyAndReopensTheHomeScreenWithoutThePanel) {
    test::FlowWorld f;
    f.define("HomeScreen", home_objects(false));
    f.host().load_scene_now("HomeScreen");
    f.host().frame();
    Object* panel = f.find("/Canvas/Consent");
    ASSERT_TRUE(panel->active_self());
    // Showing the panel writes nothing: the key stays absent until the click.
    EXPECT_EQ(f.prefs().find(keys::PrivacyPolicy), std::nullopt);

    Button& agree = *f.find("/Canvas/Consent/AgreeButton")->get_component<Button>();
    ASSERT_EQ(agree.click(), ClickStatus::Clicked);
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(f.prefs().get_int(keys::PrivacyPolicy, -1), 1) << "stored before the load";
    EXPECT_EQ(f.find("/Canvas/Consent"), panel) << "the load waits for the next frame";

    // This frame carries out the load that the click asked for, so panel must not be dereferenced
    // after it.
    f.host().frame();
    EXPECT_EQ(f.host().active_scene(), "HomeScreen");
    Object* again = f.find("/Canvas/Consent");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, panel) << "a fresh home screen";
    EXPECT_FALSE(again->active_self());
}

TEST(Consent, GateWithoutAPanelLogsAndLeavesTheSceneAlone) {
    test::FlowWorld f;
    f.define("HomeScreen", Json::parse(R"([{"name": "Canvas",
        "components": [{"type": "ConsentGate"}], "children": [{"name": "Menu"}]}])"));
    f.host().load_scene_now("HomeScreen");
    f.host().frame();
    EXPECT_TRUE(f.host().log().contains("ConsentGate on '/Canvas' has no consentPanel"));
    EXPECT_TRUE(f.find("/Canvas/Menu")->active_self());
}

}  // namespace
}  // namespace gw
