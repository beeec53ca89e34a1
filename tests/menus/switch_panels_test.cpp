/*
 * Checks the component that shows either a menu or a panel according to the toggle on its own
 * object. The tests load a three-object scene, change the toggle by press or from code, and read
 * which object is active. They also cover how the component attaches to the toggle, leaves it when
 * destroyed, and copes without one.
 */
#include <gtest/gtest.h>

#include "home_fixture.hpp"
#include "menus/switch_panels.hpp"
#include "platform/ui/toggle.hpp"

namespace gw {
namespace {

// The toggle starts on with the menu visible and the panel hidden, so the scene agrees with the
// rule from the start. Without the toggle, the switch keeps its SwitchPanels alone.
Json switch_objects(bool with_toggle = true) {
    Json objects = Json::parse(R"([
      {"name": "Menu"},
      {"name": "Panel", "active": false},
      {"name": "Switch", "components": [
        {"type": "Toggle", "isOn": true},
        {"type": "SwitchPanels", "Menu": "/Menu", "Panel": "/Panel"}]}])");
    if (!with_toggle) objects[2]["components"].erase(0);
    return objects;
}

TEST(SwitchPanels, ExactlyOneOfMenuAndPanelShowsAfterEveryChangeOfTheToggle) {
    test::HomeWorld h;
    h.w.load(switch_objects());
    Toggle& toggle = h.get<Toggle>("/Switch");
    Object& menu = h.at("/Menu");
    Object& panel = h.at("/Panel");
    struct Step {
        bool press;  // a press flips it; otherwise it is set from code
        bool value;  // the toggle's value after the step
    };
    // Each step changes the value, starting from on, so each one causes a real change, twice by
    // press and twice from code.
    const Step steps[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const Step& s : steps) {
        if (s.press)
            ASSERT_EQ(toggle.click(), ClickStatus::Clicked);
        else
            toggle.set_is_on(s.value);
        ASSERT_EQ(toggle.is_on(), s.value);
        EXPECT_EQ(menu.active_self(), s.value) << "press " << s.press;
        EXPECT_EQ(panel.active_self(), !s.value) << "press " << s.press;
    }
}

TEST(SwitchPanels, ListensOnceHoweverOftenItIsEnabled) {
    test::HomeWorld h;
    h.w.load(switch_objects());
    Toggle& toggle = h.get<Toggle>("/Switch");
    SwitchPanels& sp = h.get<SwitchPanels>("/Switch");
    EXPECT_EQ(toggle.listener_count(), 1u);
    // Covers both ways of being enabled again: through the component and through its object.
    sp.set_enabled(false);
    sp.set_enabled(true);
    h.at("/Switch").set_active(false);
    h.at("/Switch").set_active(true);
    EXPECT_EQ(toggle.listener_count(), 1u);

    // Once it is gone, the toggle still works and calls nothing.
    h.host().destroy(sp);
    h.host().frame();
    ASSERT_EQ(toggle.click(), ClickStatus::Clicked);
    // The press turned the toggle off. A listener left behind would have hidden the menu.
    EXPECT_TRUE(h.at("/Menu").active_self());
    EXPECT_FALSE(h.host().log().contains("exception"));
}

TEST(SwitchPanels, WithoutAToggleItSaysSo) {
    test::HomeWorld h;
    h.w.load(switch_objects(false));
    EXPECT_TRUE(h.host().log().contains("SwitchPanels on '/Switch' has no Toggle beside it"));
    // Its operation still works from a binding.
    ASSERT_TRUE(call_operation(h.w.registry, h.get<SwitchPanels>("/Switch"), "OnToggleClick",
                               {false}, h.host()));
    // The argument false stands for a toggle that is off, so the panel replaces the menu.
    EXPECT_FALSE(h.at("/Menu").active_self());
    EXPECT_TRUE(h.at("/Panel").active_self());
}

}  // namespace
}  // namespace gw
