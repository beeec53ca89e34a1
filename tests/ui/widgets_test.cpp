/*
 * Exercises the UI widgets, mostly by loading a small JSON scene into a TestWorld, fetching
 * components by path and comparing state after each call. Recorder and ResizeCounter make side
 * effects visible: the first keeps the order of calls, the second counts resize hooks. Button and
 * Toggle have two kinds of callback, bindings from the scene and handlers added in code, and the
 * tests tell them apart by the notes they leave. Many tests build on the state left by their
 * earlier steps, so the order of statements inside them matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/button.hpp"
#include "platform/ui/color_gradient.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/picture_catalog.hpp"
#include "platform/ui/screen_rect.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/types.hpp"
#include "platform/ui/ui_service.hpp"
#include "platform/ui/widget_values.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

// Keeps what its operations were called with, in order.
struct Recorder : Component {
    // Both scene bindings and handlers write here, so one list shows which ran first.
    std::vector<std::string> notes;
    void Note(std::string s) { notes.push_back(std::move(s)); }
    // The scenes name this operation as "Note" in their bindings, so the two spellings must agree.
    static void reflect(TypeBuilder<Recorder>& t) { t.op("Note", &Recorder::Note); }
};

// Counts the resize hook.
struct ResizeCounter : Component {
    int resized = 0;
    void on_rect_resized() override { ++resized; }
};

// ResizeCounter is not registered because it appears in no scene; its test adds it with
// add_component.
void register_types(TypeRegistry& r) {
    register_ui_types(r);
    r.reflect_component<Recorder>("Recorder");
}

// The bindings find their target by the path "/Log", so renaming or moving that object means
// changing them too. The toggle starts off, which its test relies on.
const char* kButtons = R"([
  {"name": "Log", "components": [{"type": "Recorder"}]},
  {"name": "Canvas", "components": [{"type": "ScreenRect"}], "children": [
    {"name": "Play", "components": [
      {"type": "ScreenRect"},
      {"type": "Button", "onClick": [{"target": "/Log", "op": "Note", "args": ["binding"]}]}]},
    {"name": "Sound", "components": [
      {"type": "Toggle", "isOn": false,
       "onValueChanged": [{"target": "/Log", "op": "Note", "args": ["changed"]}]}]}]}
])";

struct ButtonScene {
    // Owns the objects that the two pointers below refer to, so they are good only while this
    // world lives.
    test::TestWorld w{register_types};
    Recorder* log;
    Button* button;
    ButtonScene() {
        w.load(kButtons);
        log = &w.get<Recorder>("/Log");
        button = &w.get<Button>("/Canvas/Play");
        // The handler captures this, so a ButtonScene must stay where it was built and not be
        // copied or moved.
        button->add_listener([this] { log->Note("handler"); });
    }
};

TEST(Button, ClickRunsBindingsThenHandlersOnlyWhenActiveEnabledAndInteractable) {
    struct Case {
        const char* name;
        // A plain function pointer, so the setup lambdas cannot capture and get the scene as their
        // argument.
        void (*setup)(ButtonScene&);
        ClickStatus status;
        std::vector<std::string> notes;
    };
    // Every refusal expects an empty list, meaning that neither the binding nor the handler ran.
    // The last case still uses the button after destroy, so it relies on the object staying
    // reachable for the moment and reporting Destroyed.
    const Case cases[] = {
        {"clickable", [](ButtonScene&) {}, ClickStatus::Clicked, {"binding", "handler"}},
        {"parent inactive",
         [](ButtonScene& s) { s.w.host.find_path("/Canvas")->set_active(false); },
         ClickStatus::Inactive,
         {}},
        {"own object inactive",
         [](ButtonScene& s) { s.button->object().set_active(false); },
         ClickStatus::Inactive,
         {}},
        {"component disabled",
         [](ButtonScene& s) { s.button->set_enabled(false); },
         ClickStatus::Disabled,
         {}},
        {"not interactable",
         [](ButtonScene& s) { s.button->set_interactable(false); },
         ClickStatus::NotInteractable,
         {}},
        {"being destroyed",
         [](ButtonScene& s) { s.w.host.destroy(s.button->object()); },
         ClickStatus::Destroyed,
         {}},
    };
    for (const Case& c : cases) {
        // A new scene for each case, since the setups are never undone.
        ButtonScene s;
        c.setup(s);
        // Asking must have no side effects: if can_click ran the callbacks, the clickable case
        // would collect four notes instead of two.
        EXPECT_EQ(s.button->can_click(), c.status) << c.name;
        EXPECT_EQ(s.button->click(), c.status) << c.name;
        EXPECT_EQ(s.log->notes, c.notes) << c.name;
    }
    EXPECT_STREQ(describe(ClickStatus::Inactive), "the object is not active in the hierarchy");
}

TEST(Button, RunTimeHandlersAreReplacedWithoutTouchingEditorBindings) {
    ButtonScene s;
    int old_runs = 0, new_runs = 0;
    // Replacing the handlers from inside a click takes effect from the next click on.
    s.button->add_listener([&] {
        ++old_runs;
        // Drops every run-time handler, including the one now running, so nothing captured is used
        // after this call.
        s.button->replace_listeners([&] { ++new_runs; });
    });
    EXPECT_EQ(s.button->click(), ClickStatus::Clicked);
    EXPECT_EQ(old_runs, 1);
    EXPECT_EQ(new_runs, 0);
    EXPECT_EQ(s.log->notes, (std::vector<std::string>{"binding", "handler"}));
    s.button->click();
    EXPECT_EQ(new_runs, 1);
    EXPECT_EQ(old_runs, 1);
    // Two notes came from the first click and one from the second, where only the binding was left
    // to write.
    EXPECT_EQ(s.log->notes.size(), 3u) << "the editor binding stays";

    s.button->remove_all_listeners();
    // The count covers run-time handlers only; the binding is still there and writes on the next
    // click.
    EXPECT_EQ(s.button->listener_count(), 0u);
    s.button->click();
    EXPECT_EQ(new_runs, 1);
    EXPECT_EQ(s.log->notes.back(), "binding");

    // Added before the counting handler, so that one runs only if the exception is caught for each
    // handler separately.
    ListenerId a = s.button->add_listener([] { throw std::runtime_error("boom"); });
    s.button->add_listener([&] { ++new_runs; });
    s.button->click();
    EXPECT_EQ(new_runs, 2) << "a throwing handler does not stop the others";
    EXPECT_TRUE(s.w.host.log().contains("exception in Button onClick: boom"));
    EXPECT_TRUE(s.button->remove_listener(a));
    // The id was used up by the first removal, so a second try reports false.
    EXPECT_FALSE(s.button->remove_listener(a));
    s.button->clear_bindings();
    // Emptied so that the check below sees the last click alone. The counting handler is still
    // attached but writes no notes.
    s.log->notes.clear();
    s.button->click();
    EXPECT_TRUE(s.log->notes.empty());
}

TEST(Button, CopyKeepsBindingsButNotRunTimeHandlers) {
    ButtonScene s;
    // The original carries one handler at this point, so a count of zero on the copy shows that
    // handlers are not taken along.
    Object& copy = s.w.host.instantiate(s.button->object(), s.w.host.find_path("/Canvas"));
    Button* b = copy.get_component<Button>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->listener_count(), 0u);
    EXPECT_EQ(b->click(), ClickStatus::Clicked);
    // The copied binding still reaches the original "/Log", which lies outside the copied object.
    EXPECT_EQ(s.log->notes, (std::vector<std::string>{"binding"}));
}

TEST(Toggle, NotifiesOnChangeOnlyAndPressesFlipIt) {
    test::TestWorld w(register_types);
    w.load(kButtons);
    auto& log = w.get<Recorder>("/Log");
    auto& t = w.get<Toggle>("/Canvas/Sound");
    std::vector<bool> seen;
    t.add_listener([&](bool on) { seen.push_back(on); });
    EXPECT_FALSE(t.is_on());

    t.set_is_on(false);  // no change
    EXPECT_TRUE(seen.empty());
    t.set_is_on(true);
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    EXPECT_EQ(log.notes, (std::vector<std::string>{"changed"}));
    // Changes the state silently: neither the handler nor the scene binding hears of it, which the
    // final counts of two confirm.
    t.set_is_on_without_notify(false);
    EXPECT_FALSE(t.is_on());
    EXPECT_EQ(seen.size(), 1u);

    // The toggle is off here, so the click turns it on and notifies like set_is_on does.
    EXPECT_EQ(t.click(), ClickStatus::Clicked);
    EXPECT_TRUE(t.is_on());
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    t.set_interactable(false);
    EXPECT_EQ(t.click(), ClickStatus::NotInteractable);
    w.host.find_path("/Canvas")->set_active(false);
    // The toggle is now both not interactable and inactive, and Inactive is reported, so the
    // hierarchy takes precedence.
    EXPECT_EQ(t.click(), ClickStatus::Inactive);
    // The two refused clicks changed neither the state nor the number of notifications.
    EXPECT_TRUE(t.is_on());
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(log.notes.size(), 2u);
}

TEST(Image, FillAmountStaysWithinZeroToOne) {
    Host host;
    auto& img = host.create_object("bar").add_component<Image>();
    EXPECT_EQ(img.fill_amount(), 1.f);
    // NaN needs its own case because every ordered comparison with it is false, so a plain clamp
    // could let it through; here it must become 0.
    const std::pair<float, float> cases[] = {{0.42f, 0.42f},       {1.5f, 1.f}, {-0.2f, 0.f},
                                             {std::nanf(""), 0.f}, {0.f, 0.f},  {1.f, 1.f}};
    for (auto [in, out] : cases) {
        img.set_fill_amount(in);
        EXPECT_EQ(img.fill_amount(), out) << in;
    }
}

TEST(Image, SizesItsScreenElementToThePicture) {
    test::TestWorld w(register_types);
    w.load(R"([
      {"name": "Pictures", "components": [{"type": "PictureCatalog", "pictures": [
         {"name": "pistol_icon", "size": [128, 64]}, {"name": "star", "size": [32, 32]}]}]},
      {"name": "Icon", "components": [{"type": "ScreenRect", "size": [10, 10]},
                                      {"type": "Image", "sprite": "pistol_icon"}]},
      {"name": "Loose", "components": [{"type": "Image", "sprite": "star"}]}
    ])");
    auto& img = w.get<Image>("/Icon");
    auto& rect = w.get<ScreenRect>("/Icon");
    // Sits on the same object as the ScreenRect, which is how it gets that element's resize hook.
    auto& counter = img.object().add_component<ResizeCounter>();

    EXPECT_EQ(img.set_native_size(), NativeSizeStatus::Done);
    EXPECT_EQ(rect.size(), (Vec2{128, 64}));
    EXPECT_EQ(counter.resized, 1);
    EXPECT_EQ(img.set_native_size(), NativeSizeStatus::Done);
    EXPECT_EQ(counter.resized, 1) << "no change, no resize hook";

    img.set_sprite(Sprite("star"));
    img.set_native_size();
    EXPECT_EQ(rect.size(), (Vec2{32, 32}));
    EXPECT_EQ(counter.resized, 2);

    // Neither an unknown name nor an empty sprite may touch the size, so the rectangle keeps the
    // 32 by 32 of the star.
    img.set_sprite(Sprite("unknown_icon"));
    EXPECT_EQ(img.set_native_size(), NativeSizeStatus::UnknownPicture);
    img.set_sprite(Sprite());
    EXPECT_EQ(img.set_native_size(), NativeSizeStatus::NoPicture);
    EXPECT_EQ(rect.size(), (Vec2{32, 32}));
    // The star is in the catalog, so the missing ScreenRect is the only reason left to fail.
    EXPECT_EQ(w.get<Image>("/Loose").set_native_size(), NativeSizeStatus::NoScreenRect);

    counter.set_enabled(false);
    // This size differs from the old one, so the count stays at 2 only because the counter is
    // disabled.
    rect.set_size({1, 2});
    EXPECT_EQ(counter.resized, 2) << "a disabled component gets no hook";
}

TEST(Widgets, SceneValuesOutOfRangeFailTheLoad) {
    struct Case {
        const char* json;
        const char* path;
        const char* message;
    };
    // Each path leads from the scene root through array indexes to the faulty member. For a size
    // it stops at the pair and does not name the single number. The message is compared as a part
    // of the full text.
    const Case cases[] = {
        {R"([{"name": "A", "components": [{"type": "Image", "fillAmount": 1.5}]}])",
         "/objects/0/components/0/fillAmount", "within 0..1"},
        {R"([{"name": "A", "components": [{"type": "Image", "sprite": 3}]}])",
         "/objects/0/components/0/sprite", "expected a picture name"},
        {R"([{"name": "A", "components": [{"type": "ScreenRect", "size": [-1, 5]}]}])",
         "/objects/0/components/0/size", "cannot be negative"},
        {R"([{"name": "A", "components": [{"type": "Text", "fontSize": 0}]}])",
         "/objects/0/components/0/fontSize", "above 0"},
        {R"([{"name": "A", "components": [{"type": "PictureCatalog", "pictures": [
            {"name": "x", "size": [4, -4]}]}]}])",
         "/objects/0/components/0/pictures/0/size", "cannot be negative"},
    };
    for (const Case& c : cases) {
        test::TestWorld w(register_types);
        try {
            w.load(c.json);
            // Reached only if the load wrongly succeeds. It records a failure without throwing, so
            // the remaining cases still run.
            ADD_FAILURE() << "loaded: " << c.json;
        } catch (const LoadError& e) {
            EXPECT_EQ(e.json_path(), c.path) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ScreenRect, PlacesItselfInItsParentsRectangle) {
    test::TestWorld w(register_types);
    w.load(R"([
      {"name": "Panel", "scale": [2, 2, 1], "components": [
         {"type": "ScreenRect", "anchoredPosition": [100, -50], "size": [200, 100]}],
       "children": [
         {"name": "Group", "children": [
           {"name": "Badge", "components": [
             {"type": "ScreenRect", "anchor": [0, 0], "pivot": [0, 0],
              "anchoredPosition": [10, 10], "size": [20, 20]}]}]}]}
    ])");
    auto& panel = w.get<ScreenRect>("/Panel");
    auto& badge = w.get<ScreenRect>("/Panel/Group/Badge");
    // With no screen element above it, the panel is placed in the whole canvas, 1920 by 1080 here.
    EXPECT_EQ(panel.parent_rect(), (UiRect{0, 0, 1920, 1080}));
    // Centre of the canvas + offset; the object's scale doubles the size about the pivot.
    EXPECT_EQ(panel.world_rect(), (UiRect{860, 390, 400, 200}));
    EXPECT_EQ(panel.scale(), (Vec2{2, 2}));
    // The local rectangle is measured from the pivot and leaves the scale out: half of 200 by 100
    // lies on each side.
    EXPECT_EQ(panel.rect(), (UiRect{-100, -50, 200, 100}));
    // The nearest screen element above (through a plain object), its scale on offset and size.
    EXPECT_EQ(badge.parent_rect(), panel.world_rect());
    // The anchor is the panel's corner (860, 390). The inherited scale of 2 turns the offset of 10
    // into 20 and the size of 20 into 40.
    EXPECT_EQ(badge.world_rect(), (UiRect{880, 410, 40, 40}));

    w.host.service<UiService>().set_canvas_size({1280, 720});
    // The new centre (640, 360) moves the pivot to (740, 310), and the corner follows to (540,
    // 210). The size does not depend on the canvas.
    EXPECT_EQ(panel.world_rect(), (UiRect{540, 210, 400, 200}));
}

TEST(ColorGradient, BlendsBetweenKeysAndHoldsTheEnds) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    // Given out of order: the gradient sorts its keys.
    ColorGradient g({{green, 0.5f}, {red, 0.f}, {blue, 1.f}}, {{1.f, 0.f}, {0.f, 1.f}});
    struct Case {
        float t;
        Color c;
    };
    // Colour and alpha have separate key lists. At 0.25 the colour is halfway from red at 0 to
    // green at 0.5, while alpha has gone a quarter of the way from 1 to 0 and gives 0.75. Times
    // outside the keys hold the nearest end, and NaN gives the first key.
    const Case cases[] = {
        {-1.f, {1, 0, 0, 1}},
        {0.f, {1, 0, 0, 1}},
        {0.25f, {0.5f, 0.5f, 0, 0.75f}},
        {0.5f, {0, 1, 0, 0.5f}},
        {0.75f, {0, 0.5f, 0.5f, 0.25f}},
        {1.f, {0, 0, 1, 0}},
        {3.f, {0, 0, 1, 0}},
        {std::nanf(""), {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        Color got = g.evaluate(c.t);
        // Compared with a small tolerance because blending in floats may not hit the decimal value
        // exactly.
        EXPECT_NEAR(got.r, c.c.r, 1e-6) << c.t;
        EXPECT_NEAR(got.g, c.c.g, 1e-6) << c.t;
        EXPECT_NEAR(got.b, c.c.b, 1e-6) << c.t;
        EXPECT_NEAR(got.a, c.c.a, 1e-6) << c.t;
    }
    // Without any keys the result is white, whatever the time.
    EXPECT_EQ(ColorGradient().evaluate(0.3f), Color::white());
    // A single key holds over the whole range, and with no alpha keys the colour comes out opaque.
    ColorGradient one({{red, 0.7f}}, {});
    EXPECT_EQ(one.evaluate(0.1f), red);
    EXPECT_EQ(one.evaluate(0.9f), red);

    // In fixed mode nothing is mixed: the first key at or after the time gives the colour. So 0.3
    // is still red, 0.5 already takes the blue of 0.7, and 0.9 holds the last key.
    ColorGradient fixed({{red, 0.3f}, {blue, 0.7f}}, {}, GradientMode::Fixed);
    EXPECT_EQ(fixed.evaluate(0.1f), red);
    EXPECT_EQ(fixed.evaluate(0.3f), red);
    EXPECT_EQ(fixed.evaluate(0.5f), blue);
    EXPECT_EQ(fixed.evaluate(0.9f), blue);
}

TEST(ColorGradient, ReadsFromSceneFormAndRejectsBadKeys) {
    ReadContext cx;
    cx.file = "test";
    ColorGradient g;
    Codec<ColorGradient>::read(Json::parse(R"({"colorKeys": [{"color": [0, 0, 1], "time": 1},
        {"color": [0, 1, 0], "time": 0}], "alphaKeys": [{"alpha": 0.5, "time": 0}]})"),
                               g, cx);
    // Green at 0 and blue at 1 meet halfway, although the keys were given in the opposite order.
    // The single alpha key supplies 0.5 everywhere.
    EXPECT_EQ(g.evaluate(0.5f), (Color{0, 0.5f, 0.5f, 0.5f}));
    // Writing and reading back must give equal key lists, which is stricter than comparing a few
    // sampled colours.
    Json back = Codec<ColorGradient>::write(g, WriteContext{});
    ColorGradient again;
    Codec<ColorGradient>::read(back, again, cx);
    EXPECT_EQ(again.color_keys(), g.color_keys());
    EXPECT_EQ(again.alpha_keys(), g.alpha_keys());

    struct Case {
        const char* json;
        const char* path;
        const char* message;
    };
    // Paths start at the gradient itself because it is read on its own, so a fault in the whole
    // value has an empty path. A misspelt member is an error at its own path and is not silently
    // skipped.
    const Case bad[] = {
        {R"({"colorKeys": [{"color": [1, 0, 0], "time": 1.5}]})", "/colorKeys/0/time",
         "within 0..1"},
        {R"({"alphaKeys": [{"alpha": 1, "time": -0.1}]})", "/alphaKeys/0/time", "within 0..1"},
        {R"({"colourKeys": []})", "/colourKeys", "unknown member"},
        {R"({"colorKeys": [{"colour": [1, 0, 0]}]})", "/colorKeys/0/colour", "unknown member"},
        {R"({"mode": "Smooth"})", "/mode", "\"Blend\" or \"Fixed\""},
        {R"([1, 2])", "", "expected a colour gradient"},
    };
    for (const Case& c : bad) {
        try {
            // The same gradient is passed for every bad input; only the error is checked, not what
            // the gradient holds afterwards.
            Codec<ColorGradient>::read(Json::parse(c.json), g, cx);
            ADD_FAILURE() << "read: " << c.json;
        } catch (const LoadError& e) {
            EXPECT_EQ(e.json_path(), c.path) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(Widgets, ValuesReadOffWhicheverWidgetTheObjectCarries) {
    test::TestWorld w(register_types);
    w.load(R"([
      {"name": "Coins", "components": [{"type": "Text", "text": "1,234", "color": [1, 1, 0]}]},
      {"name": "Bar", "components": [{"type": "Image", "sprite": "bar", "fillAmount": 0.25}]},
      {"name": "Next", "components": [{"type": "Button", "interactable": false}]},
      {"name": "Music", "components": [{"type": "Toggle", "isOn": false}]}
    ])");
    auto at = [&](const char* path, const char* key) {
        // The found object is used without a null check, so each path must exist in the scene
        // above.
        return widget_value(*w.host.find_path(path), key);
    };
    EXPECT_EQ(at("/Coins", "text"), Json("1,234"));
    // The scene gives three components, and the value reads back with an alpha of 1 added.
    EXPECT_EQ(at("/Coins", "color"), Json::parse("[1, 1, 0, 1]"));
    // A quarter is exact in binary, so the fill compares equal with no tolerance.
    EXPECT_EQ(at("/Bar", "fill"), Json(0.25));
    EXPECT_EQ(at("/Bar", "sprite"), Json("bar"));
    EXPECT_EQ(at("/Next", "interactable"), Json(false));
    EXPECT_EQ(at("/Music", "interactable"), Json(true));
    EXPECT_EQ(at("/Music", "isOn"), Json(false));
    // A key that the object's widget does not have gives no value at all, rather than a default or
    // an error.
    EXPECT_FALSE(at("/Coins", "fill").has_value());
    EXPECT_FALSE(at("/Next", "text").has_value());
}

}  // namespace
}  // namespace gw
