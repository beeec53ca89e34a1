// The weapon store: browsing the offered guns, the gun switch animation and the turning model,
// the gun panel with its four upgrade rows, buying, upgrading with bounds and prices, the
// not-enough-coins dialog, and leaving with a save.
#include <gtest/gtest.h>

#include "ads/types.hpp"
#include "game_app.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "ads/ad_manager.hpp"
#include "platform/fps/types.hpp"
#include "platform/persist/atomic_file.hpp"
#include "platform/persist/storage.hpp"
#include "platform/tween/types.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/types.hpp"
#include "platform/ui/ui_service.hpp"
#include "store/selectin_save.hpp"
#include "store/types.hpp"
#include "store/weapon_baughted_system.hpp"
#include "story/types.hpp"
#include "support/code_scenes.hpp"
#include "support/offline_net.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

using KorvCustomization::WeaponBaughtedSystem;

// Covers the component types that store_scene names. The ads types are there for the worlds opened
// with the AdManager template.
void register_store_test_types(TypeRegistry& r) {
    register_ui_types(r);
    register_ads_types(r);
    register_store_types(r);
}

// A gun every test starts from: owned, each value below its bound.
Json gun(std::string name, Json overrides = Json::object()) {
    // A bounded value comes with its current amount, its bound, the step of one upgrade and the
    // price of one upgrade. The fire rate is a delay, so its bound lies below it: steps of 0.1
    // lead from 0.5 down to 0.2. The gun price is a string, which the store parses when the gun is
    // bought.
    Json g = {{"name", name},          {"avaialbal", true},
              {"gunPrice", "0"},       {"gunDiscription", name + " description"},
              {"range", 10},           {"damage", 20},
              {"maxDamage", 40},       {"damageIntercal", 5},
              {"damagePrice", 50},     {"clipCapecity", 10},
              {"maxClipCapecity", 20}, {"clipInterval", 2},
              {"clipPrice", 40},       {"fireRate", 0.5},
              {"maxFireRate", 0.2},    {"fireRateInterval", 0.1},
              {"fireRatePrice", 60.0}, {"ammo", 50},
              {"ammoInterval", 10},    {"ammoPrice", 30},
              {"maxAmmo", 100},        {"isBaughted", true}};
    // A shallow merge: an override replaces the default under the same key, and a key without a
    // default is added.
    for (auto& [k, v] : overrides.items())
        g[k] = v;
    return g;
}

// The order of the children matters: StoreWorld reaches them by index, 0 for the bar, 1 for the
// price, 2 for the button and 3 for the value.
Json ui_row(const std::string& name) {
    return {{"name", name},
            {"children",
             {{{"name", "Bar"}, {"components", {{{"type", "Image"}, {"fillAmount", 0}}}}},
              {{"name", "Price"}, {"components", {{{"type", "Text"}}}}},
              {{"name", "Btn"}, {"components", {{{"type", "Button"}}}}},
              {{"name", "Value"}, {"components", {{{"type", "Text"}}}}}}}};
}

// The store scene: one preview model per gun (only the first shown), the store object with its
// loader, and the panel.
Json store_scene(Json guns, int money, bool with_ads = false) {
    // The table is taken by value, so the prefab paths written below don't show in the caller's
    // copy. Gun 1 is tied to /Models/M1, the same path that StoreWorld::model looks up.
    Json models = Json::array();
    for (std::size_t i = 0; i < guns.size(); ++i) {
        std::string n = "M" + std::to_string(i);
        guns[i]["gunPrefab"] = "/Models/" + n;
        // Hidden models start at scale zero, the size from which the switch animation grows them.
        models.push_back(
            {{"name", n}, {"active", i == 0}, {"scale", i == 0 ? Json{1, 1, 1} : Json{0, 0, 0}}});
    }
    auto text = [](const char* n) {
        return Json{{"name", n}, {"components", {{{"type", "Text"}}}}};
    };
    // Without ads the store is entry 1 of this array and its WeaponBaughtedSystem is component 1
    // there; SwitchStepMustBePositive edits the scene by these indexes. With ads the manager comes
    // first and moves the store to entry 2.
    Json objects = Json::array();
    if (with_ads)
        objects.push_back({{"template", "templates/AdManager.json"}, {"name", "AdManager"}});
    objects.push_back({{"name", "Models"}, {"children", models}});
    // Both components sit on one object, so StoreWorld finds them under the same path. A speed of
    // 0.1 takes a model from full size to zero in ten steps, and rotationSpeed is in degrees a
    // second.
    objects.push_back({{"name", "Store"},
                       {"components",
                        {{{"type", "SelectinSave"},
                          {"saveMode", "File"},
                          {"money", money},
                          {"isSelectionLevel", true},
                          {"gunsDefultCopy", guns}},
                         {{"type", "WeaponBaughtedSystem"},
                          {"buyGunBtn", "/UI/BuyGroup/Buy"},
                          {"info", "/UI/Info"},
                          {"gunName", "/UI/Name"},
                          {"gunDiscription", "/UI/Description"},
                          {"firePower", "/UI/FirePower"},
                          {"gunPrice", "/UI/BuyGroup/Price"},
                          {"moneyTxt", "/UI/Money"},
                          {"InsuffitientMoney", "/UI/Dialog"},
                          {"videoBtn", "/UI/Video"},
                          {"speed", 0.1},
                          {"rotationSpeed", 30}}}}});
    // The rows under Info stand in the order in which the tests number them: 0 damage, 1 clip, 2
    // ammo, 3 fire rate. The price and the buy button share BuyGroup, so hiding the group hides
    // both. The dialog starts hidden, so a test that finds it active knows the store opened it.
    objects.push_back(
        {{"name", "UI"},
         {"children",
          {text("Name"),
           text("Description"),
           text("FirePower"),
           text("Money"),
           {{"name", "BuyGroup"},
            {"children",
             {text("Price"), {{"name", "Buy"}, {"components", {{{"type", "Button"}}}}}}}},
           {{"name", "Info"},
            {"children", {ui_row("Damage"), ui_row("Clip"), ui_row("Ammo"), ui_row("FireRate")}}},
           {{"name", "Dialog"}, {"active", false}},
           {{"name", "Video"}}}}});
    return objects;
}

// One store in a world of its own, driven through buttons and frames, with helpers that read back
// labels, guns and the save file. Members are initialized in the order of declaration, so w has to
// stand before storage, which refers to a service of its host. The helpers look up scene objects,
// so open comes before them.
struct StoreWorld {
    test::TestWorld w{register_store_test_types};
    test::CodeScenes scenes;
    persist::Storage& storage = w.host.service<persist::Storage>();

    // HomeScreen and GamePlay are built empty here, which is enough to see which scene became
    // active after leaving. The fixed number locale gives the coin labels one format to compare
    // with, such as 1,234.
    StoreWorld() {
        storage.open(w.data_dir);
        test::offline_net(w.host);
        w.host.service<UiService>().set_number_locale("C");
        for (const char* name : {"HomeScreen", "GamePlay"})
            scenes.scenes[name] = [](Host&) { return std::vector<Object*>{}; };
        w.host.set_scene_source(&scenes);
        w.host.set_build_list({"HomeScreen", "GunSelection", "GamePlay"});
    }
    // Builds the store and runs its first frame (the start step).
    WeaponBaughtedSystem& open(Json guns, int money, bool with_ads = false) {
        // After this frame the store has already picked the first offered gun after entry 0 and
        // taken the first shrink step. A test that wants the panel and the models at rest calls
        // settle next.
        w.load(store_scene(std::move(guns), money, with_ads));
        w.host.frame();
        return store();
    }
    // Runs frames until the gun switch animation has ended.
    void settle() { w.host.run_frames(40); }

    WeaponBaughtedSystem& store() { return w.get<WeaponBaughtedSystem>("/Store"); }
    SelectinSave& save() { return w.get<SelectinSave>("/Store"); }
    // The live gun in the save component's table, not the Json a test passed in, so purchases and
    // upgrades show up here.
    Gun& gun(int i) { return (*save().gunsDefultCopy)[static_cast<std::size_t>(i)]; }
    Object& model(int i) { return *w.host.find_path("/Models/M" + std::to_string(i)); }
    Object& obj(const std::string& path) { return *w.host.find_path(path); }
    std::string text(const std::string& path) { return obj(path).get_component<Text>()->text(); }
    Object& row(int k) { return *obj("/UI/Info").child(static_cast<std::size_t>(k)); }
    std::string price_label(int k) { return row(k).child(1)->get_component<Text>()->text(); }
    std::string value_label(int k) { return row(k).child(3)->get_component<Text>()->text(); }
    // An upgrade is offered through a label and a button that must be shown or hidden together. A
    // row where they differ fails the test on the spot, whatever the caller expects.
    bool upgrade_shown(int k) {
        bool label = row(k).child(1)->active_self(), button = row(k).child(2)->active_self();
        EXPECT_EQ(label, button) << "row " << k;
        return label && button;
    }
    float bar(int k) { return row(k).child(0)->get_component<Image>()->fill_amount(); }
    ClickStatus upgrade(int k) { return row(k).child(2)->get_component<Button>()->click(); }
    ClickStatus buy() { return obj("/UI/BuyGroup/Buy").get_component<Button>()->click(); }
    // Reads a field by name through the type registry, which writes it out as Json. The name has
    // to be a registered field whose value converts to int.
    int state(const char* name) {
        const FieldInfo* f = w.registry.find<WeaponBaughtedSystem>()->find_field(name);
        return f->write(&store(), WriteContext{&w.registry}).get<int>();
    }
    // Counts lines whose level and whole text match; a line that merely contains the text is not
    // counted.
    int count_log(LogLevel level, const std::string& text) {
        int n = 0;
        for (auto& l : w.host.log().lines())
            n += l.level == level && l.text == text;
        return n;
    }
    int errors() {
        int n = 0;
        for (auto& l : w.host.log().lines())
            n += l.level == LogLevel::Error;
        return n;
    }
    // The save file, or null when there is none.
    Json file() {
        // Read from disk at each call, so the result is what was really saved and not what the
        // store holds in memory.
        auto text = persist::read_file(storage.file("gunsData.data"));
        return text ? Json::parse(*text) : Json(nullptr);
    }
};

// Flag i decides whether gun Gi is offered. The cast turns the proxy that vector<bool> hands out
// into a plain bool before it becomes Json.
Json offered(std::vector<bool> flags) {
    Json guns = Json::array();
    for (std::size_t i = 0; i < flags.size(); ++i)
        guns.push_back(gun(std::string("G").append(std::to_string(i)),
                           {{"avaialbal", static_cast<bool>(flags[i])}}));
    return guns;
}

TEST(WeaponStoreBrowsing, SkipsGunsNotOfferedAndWraps) {
    StoreWorld s;
    WeaponBaughtedSystem& store = s.open(offered({true, false, true, true}), 100);
    EXPECT_EQ(s.state("count"), 2);  // the first offered gun after entry 0
    EXPECT_EQ(s.text("/UI/Name"), "G2");
    // Guns 0, 2 and 3 are offered. From 2, next goes to 3, wraps to 0, then passes over 1 to reach
    // 2; previous walks the same ring backwards, over 1 to 0, then round the end to 3 and back to
    // 2.
    const struct {
        bool next;
        int count;
    } steps[] = {{true, 3}, {true, 0}, {true, 2}, {false, 0}, {false, 3}, {false, 2}};
    for (auto& st : steps) {
        st.next ? store.NextBtnClick() : store.PreviousBtnClick();
        EXPECT_EQ(s.state("count"), st.count);
    }
    EXPECT_EQ(s.errors(), 0);
}

TEST(WeaponStoreBrowsing, TablesWithoutAnotherOfferedGun) {
    {
        SCOPED_TRACE("only entry 0 offered: the store opens on it");
        StoreWorld s;
        // The search for the next offered gun passes 1 and 2 and comes back round to 0, which
        // counts as a find, so no error is logged.
        s.open(offered({true, false, false}), 100);
        EXPECT_EQ(s.state("count"), 0);
        EXPECT_EQ(s.errors(), 0);
    }
    // The empty table takes the same route as a table of unoffered guns: the search has to end
    // without an endless loop or an index outside the table.
    for (Json guns : {offered({false, false, false}), Json::array()}) {
        SCOPED_TRACE(std::to_string(guns.size()) + " guns, none offered");
        StoreWorld s;
        WeaponBaughtedSystem& store = s.open(guns, 100);
        // One lap, then it stays where it was and says why.
        EXPECT_EQ(s.state("count"), 0);
        // The start step made the first failed search; the click below makes the second, so the
        // count rises by one each time.
        EXPECT_EQ(s.errors(), 1);
        store.PreviousBtnClick();
        EXPECT_EQ(s.state("count"), 0);
        EXPECT_EQ(s.errors(), 2);
        // With no gun to show, the store must still run on for many frames and keep its coin label
        // filled.
        s.settle();
        EXPECT_EQ(s.text("/UI/Money"), "100");
    }
}

TEST(WeaponStoreSwitch, ShrinksTheOldModelGrowsTheNewAndTurnsIt) {
    StoreWorld s;
    s.open(offered({true, true}), 100);
    // Start ran the switch up to its first wait: one step of the shrink.
    EXPECT_FLOAT_EQ(s.model(0).local_scale().x, 0.9f);
    // The index of the old gun stays in lastIndex while the switch runs and moves to the new gun
    // by the time it has settled.
    EXPECT_EQ(s.state("lastIndex"), 0);
    int frames = 0;
    // The limit of 30 turns a shrink that never ends into a failed count instead of a hanging
    // test.
    while (s.model(0).active_self() && frames < 30) {
        s.w.host.frame();
        ++frames;
    }
    // Ten steps of 0.1 bring the scale from 1 to 0, and open already ran the first, which leaves
    // nine frames.
    EXPECT_EQ(frames, 9);
    EXPECT_EQ(s.model(0).local_scale(), Vec3::zero());
    EXPECT_TRUE(s.model(1).active_self());
    s.settle();
    EXPECT_EQ(s.model(1).local_scale(), Vec3::one());
    EXPECT_EQ(s.state("lastIndex"), 1);

    // The model on show turns 30 degrees a second about its own up axis.
    const float before = s.model(1).local_euler().y;
    const float hidden = s.model(0).local_euler().y;
    // Sixty frames are one second, hence 30 degrees. The angle is still far from 360 here, so the
    // plain difference needs no wrap-around. The hidden model must not turn at all.
    s.w.host.run_frames(60);
    EXPECT_NEAR(s.model(1).local_euler().y - before, 30.f, 0.05f);
    EXPECT_EQ(s.model(0).local_euler().y, hidden);
}

TEST(WeaponStorePanel, OwnedAndUnownedGuns) {
    StoreWorld s;
    // Each row of Rifle covers another case: damage 5 below its bound with a step of 10, a clip at
    // its bound, ammo at zero, and a fire rate with a fractional price.
    Json guns = Json::array({gun("Starter"),
                             gun("Rifle", {{"damage", 95},
                                           {"maxDamage", 100},
                                           {"damageIntercal", 10},
                                           {"damagePrice", 50},
                                           {"range", 7},
                                           {"clipCapecity", 20},
                                           {"ammo", 0},
                                           {"fireRate", 0.3},
                                           {"maxFireRate", 0.15},
                                           {"fireRatePrice", 80.9}}),
                             gun("Shotgun", {{"isBaughted", false}, {"gunPrice", "900"}})});
    WeaponBaughtedSystem& store = s.open(guns, 0, true);
    s.settle();
    EXPECT_EQ(s.text("/UI/Name"), "Rifle");
    EXPECT_EQ(s.text("/UI/Description"), "Rifle description");
    // Damage 95 times range 7.
    EXPECT_EQ(s.text("/UI/FirePower"), "665");
    EXPECT_EQ(s.text("/UI/Money"), "00");
    EXPECT_FALSE(s.obj("/UI/BuyGroup").active_self());
    EXPECT_FALSE(s.obj("/UI/Video").active_self());  // no video is ever ready yet

    EXPECT_TRUE(s.upgrade_shown(0));
    // The price label reads step/price and the value label current/bound. The step is shown in
    // full, although only 5 more damage fit below the bound.
    EXPECT_EQ(s.price_label(0), "+10/50");
    EXPECT_EQ(s.value_label(0), "95/100");
    EXPECT_FALSE(s.upgrade_shown(1));  // at its bound
    EXPECT_EQ(s.value_label(1), "20/20");
    EXPECT_TRUE(s.upgrade_shown(2));
    EXPECT_EQ(s.price_label(2), "+10/30");
    EXPECT_EQ(s.value_label(2), "0/100");
    EXPECT_TRUE(s.upgrade_shown(3));
    EXPECT_EQ(s.price_label(3), "-0.3/80.9");  // the current delay, not the step
    EXPECT_EQ(s.value_label(3), "0.3/0.15");
    // The first two bars are the current value over its bound, 95/100 and 20/20. Ammo at 0/100 is
    // raised to 0.05. The fire rate bar is 1 minus the delay, 1 - 0.3 = 0.7, so a faster gun fills
    // more of it.
    EXPECT_FLOAT_EQ(s.bar(0), 0.95f);
    EXPECT_FLOAT_EQ(s.bar(1), 1.f);
    EXPECT_FLOAT_EQ(s.bar(2), 0.05f);  // a sliver for nothing
    EXPECT_FLOAT_EQ(s.bar(3), 0.7f);

    store.NextBtnClick();
    s.settle();
    EXPECT_EQ(s.text("/UI/Name"), "Shotgun");
    EXPECT_TRUE(s.obj("/UI/BuyGroup").active_self());
    EXPECT_EQ(s.text("/UI/BuyGroup/Price"), "900");
    // The values of Shotgun lie below their bounds, so it is the missing ownership that hides the
    // upgrades here.
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(s.upgrade_shown(k)) << "row " << k;
}

TEST(WeaponStoreUpgrade, DamageClampsAtItsBoundAndCostsTheFullPrice) {
    StoreWorld s;
    s.open(Json::array({gun("Starter"), gun("Rifle", {{"damage", 95},
                                                      {"maxDamage", 100},
                                                      {"damageIntercal", 10},
                                                      {"damagePrice", 50}})}),
           500);
    s.settle();
    // Taken before the click, to show later that upgrading one row doesn't restart the bar of
    // another.
    const float clipBar = s.bar(1);
    ASSERT_EQ(s.upgrade(0), ClickStatus::Clicked);
    // 95 + 10 would be 105, so the value stops at 100. The price isn't reduced for the shorter
    // step: 500 - 50 = 450.
    EXPECT_EQ(s.gun(1).damage, 100);
    EXPECT_EQ(s.save().money, 450);
    EXPECT_EQ(s.text("/UI/Money"), "450");
    EXPECT_EQ(s.value_label(0), "100/100");
    EXPECT_FALSE(s.upgrade_shown(0));
    // The bar that grew refills from empty; the others are left alone.
    EXPECT_FLOAT_EQ(s.bar(0), 0.05f);
    EXPECT_FLOAT_EQ(s.bar(1), clipBar);
    // The upgrade itself writes the file; no leaving or separate save call is needed.
    Json f = s.file();
    ASSERT_TRUE(f.is_object());
    EXPECT_EQ(f["money"], 450);
    EXPECT_EQ(f["guns"][1]["damage"], 100);
    EXPECT_EQ(s.count_log(LogLevel::Info, "data_Saved"), 1);
    s.w.host.run_frames(25);
    EXPECT_FLOAT_EQ(s.bar(0), 1.f);
}

TEST(WeaponStoreUpgrade, FireRateStepsDownToItsBoundAtATruncatedPrice) {
    StoreWorld s;
    s.open(Json::array({gun("Starter"), gun("Rifle", {{"fireRate", 0.3},
                                                      {"maxFireRate", 0.15},
                                                      {"fireRateInterval", 0.1},
                                                      {"fireRatePrice", 80.9}})}),
           200);
    s.settle();
    // The coins are whole numbers, so 80.9 is charged as 80: 200 - 80 = 120, and 40 after the
    // second upgrade. The label keeps the full 80.9.
    s.upgrade(3);
    EXPECT_NEAR(s.gun(1).fireRate, 0.2f, 1e-6f);
    EXPECT_EQ(s.save().money, 120);
    EXPECT_EQ(s.price_label(3), "-0.2/80.9");
    EXPECT_EQ(s.value_label(3), "0.2/0.15");
    EXPECT_TRUE(s.upgrade_shown(3));
    s.upgrade(3);
    // 0.2 - 0.1 would fall below the bound, so the delay is set to the bound itself. That allows
    // an exact comparison, while the first step is a float subtraction and needs a tolerance.
    EXPECT_EQ(s.gun(1).fireRate, 0.15f);
    EXPECT_EQ(s.save().money, 40);
    EXPECT_EQ(s.value_label(3), "0.15/0.15");
    EXPECT_FALSE(s.upgrade_shown(3));
    EXPECT_EQ(s.file()["guns"][1]["fireRate"].get<float>(), 0.15f);
}

TEST(WeaponStoreUpgrade, TooFewCoinsOpenTheDialogAndChangeNothing) {
    StoreWorld s;
    // 60.5 would be charged as 60, which is just what the player has. The upgrade must still be
    // refused, so the check has to use the price before truncation.
    s.open(Json::array({gun("Starter"), gun("Rifle", {{"fireRatePrice", 60.5}})}), 60);
    s.settle();
    // 60 coins cover the damage (50) but not a fire rate of 60.5, compared as floats.
    s.upgrade(3);
    EXPECT_TRUE(s.obj("/UI/Dialog").active_self());
    // Opening the dialog takes the gun on show down to scale zero.
    EXPECT_EQ(s.model(1).local_scale(), Vec3::zero());
    EXPECT_FLOAT_EQ(s.gun(1).fireRate, 0.5f);
    EXPECT_EQ(s.save().money, 60);
    EXPECT_TRUE(s.file().is_null());

    // The second refusal goes through the damage row, with 10 coins against a price of 50. The
    // dialog is hidden by hand first, otherwise finding it active would prove nothing.
    s.save().money = 10;
    s.obj("/UI/Dialog").set_active(false);
    s.upgrade(0);
    EXPECT_TRUE(s.obj("/UI/Dialog").active_self());
    EXPECT_EQ(s.gun(1).damage, 20);
    EXPECT_EQ(s.count_log(LogLevel::Info, "data_Saved"), 0);

    // Closing: the dialog goes, the gun grows back.
    s.store().ShowGun();
    s.settle();
    EXPECT_EQ(s.model(1).local_scale(), Vec3::one());
    EXPECT_TRUE(s.model(1).active_self());
}

TEST(WeaponStoreBuying, EnoughAndTooFewCoins) {
    // Shared by the blocks below. Each block opens its own world from a copy, so a purchase in one
    // doesn't carry over to the next.
    Json guns =
        Json::array({gun("Starter"), gun("Shotgun", {{"isBaughted", false}, {"gunPrice", "900"}})});
    {
        SCOPED_TRACE("enough");
        StoreWorld s;
        s.open(guns, 1000);
        s.settle();
        ASSERT_EQ(s.buy(), ClickStatus::Clicked);
        EXPECT_TRUE(s.gun(1).isBaughted);
        EXPECT_EQ(s.save().money, 100);
        EXPECT_EQ(s.text("/UI/Money"), "100");
        EXPECT_FALSE(s.obj("/UI/BuyGroup").active_self());
        EXPECT_TRUE(s.upgrade_shown(0));
        Json f = s.file();
        EXPECT_EQ(f["money"], 100);
        EXPECT_EQ(f["guns"][1]["isBaughted"], true);
    }
    {
        SCOPED_TRACE("too few");
        StoreWorld s;
        // One coin short of the price, the closest case that must be refused.
        s.open(guns, 899);
        s.settle();
        s.buy();
        EXPECT_FALSE(s.gun(1).isBaughted);
        EXPECT_EQ(s.save().money, 899);
        EXPECT_TRUE(s.obj("/UI/Dialog").active_self());
        EXPECT_EQ(s.model(1).local_scale(), Vec3::zero());
        EXPECT_TRUE(s.file().is_null());
    }
    {
        SCOPED_TRACE("white space around the price");
        Json spaced = guns;
        // Spaces on either side of the number are accepted and the full 900 is charged.
        spaced[1]["gunPrice"] = " 900 ";
        StoreWorld s;
        s.open(spaced, 1000);
        s.settle();
        ASSERT_EQ(s.buy(), ClickStatus::Clicked);
        EXPECT_TRUE(s.gun(1).isBaughted);
        EXPECT_EQ(s.save().money, 100);
    }
    {
        SCOPED_TRACE("a price that is not a number");
        Json bad = guns;
        // The last two characters are the letter O, not zeros. The leading 9 must not pass as a
        // price of nine coins.
        bad[1]["gunPrice"] = "9OO";
        StoreWorld s;
        s.open(bad, 5000);
        s.settle();
        // Called directly, so the exception arrives at this check. The price has to be parsed
        // before anything changes: the gun stays unowned and the coins stay whole.
        EXPECT_THROW(s.store().BuyGun(1), std::invalid_argument);
        EXPECT_FALSE(s.gun(1).isBaughted);
        EXPECT_EQ(s.save().money, 5000);
    }
}

TEST(WeaponStoreCoins, CoinFormat) {
    // Coins are shown with at least two digits, so 0 becomes 00 and 5 becomes 05, and thousands
    // are set off by a comma.
    const std::pair<int, const char*> cases[] = {{0, "00"}, {5, "05"}, {1234, "1,234"}};
    for (auto [money, shown] : cases) {
        StoreWorld s;
        WeaponBaughtedSystem& store = s.open(offered({true}), money);
        EXPECT_EQ(s.text("/UI/Money"), shown);
        // The reward is a fixed 100 coins, whatever the player had before.
        store.GiveReward();
        EXPECT_EQ(s.save().money, money + 100);
    }
}

TEST(WeaponStoreLeaving, BackAndPlaySaveFirst) {
    struct Case {
        bool play;
        const char* scene;
    };
    for (Case c : {Case{false, "HomeScreen"}, Case{true, "GamePlay"}}) {
        for (bool ads : {false, true}) {
            SCOPED_TRACE(std::string(c.scene) + (ads ? " with ads" : " without ads"));
            StoreWorld s;
            WeaponBaughtedSystem& store = s.open(offered({true, true}), 321, ads);
            // Drops the lines from opening the store, so the counts below belong to leaving alone.
            s.w.host.log().clear();
            c.play ? store.PlayBtnClick() : store.BackBtnClick();
            // Checked before the next frame runs: the save is finished inside the click, while the
            // change of scene waits for the frame below.
            EXPECT_EQ(s.file()["money"], 321);
            EXPECT_EQ(s.count_log(LogLevel::Info, "data_Saved"), 1);
            // Play reaches the ad step with or without an AdManager in the scene; back doesn't
            // reach it at all.
            EXPECT_EQ(s.count_log(LogLevel::Info, "show ad here"), c.play ? 1 : 0);
            s.w.host.frame();
            EXPECT_EQ(s.w.host.active_scene(), c.scene);
            EXPECT_EQ(s.errors(), 0);
        }
    }
}

// A full disk must not keep the player in the store: the save fails, is logged, the player is
// told, and play and back still leave.
TEST(WeaponStoreLeaving, AFullDiskStillLeaves) {
    for (bool play : {false, true}) {
        StoreWorld s;
        WeaponBaughtedSystem& store = s.open(offered({true, true}), 321);
        s.w.host.log().clear();
        // Makes the save fail before a single byte is written, with the error code of a full disk.
        persist::set_write_faults_for_testing({.fail_after_bytes = 0, .error = ENOSPC});
        play ? store.PlayBtnClick() : store.BackBtnClick();
        // The fault setting is not tied to this world, so it is taken back right after the click;
        // left in place it would also hit the saves of later tests.
        persist::set_write_faults_for_testing({});
        s.w.host.frame();
        EXPECT_EQ(s.w.host.active_scene(), play ? "GamePlay" : "HomeScreen");
        EXPECT_EQ(s.count_log(LogLevel::Info, "data_Saved"), 0);
        EXPECT_EQ(s.w.host.service<persist::Storage>().save_notice(),
                  "Progress could not be saved: disk full");
        // The failed save is the one error allowed. Leaving without a save must not log another.
        EXPECT_EQ(s.errors(), 1);
    }
}

TEST(WeaponStoreScene, SwitchStepMustBePositive) {
    StoreWorld s;
    Json scene = store_scene(offered({true}), 0);
    // Entry 1 is the store and its component 1 the WeaponBaughtedSystem, see store_scene. With a
    // step of zero a switch would never finish shrinking, so the value is refused at load and not
    // when the first switch runs.
    scene[1]["components"][1]["speed"] = 0;
    EXPECT_THROW(s.w.load(scene), LoadError);
}

// The game's own store scene: the buttons reach the store, the dialog pops in and its close
// button hides it and brings the gun back, and play leaves for the level.
TEST(WeaponStoreScene, TheSceneFileWiresEveryControl) {
    // Every type of the game: play leaves for the real level scene.
    test::TestWorld w(register_all_types);
    persist::Storage& storage = w.host.service<persist::Storage>();
    storage.open(w.data_dir);
    w.host.service<UiService>().set_number_locale("C");
    SceneFiles files(w.host, w.registry, GW_ASSETS_DIR);
    files.load_build_list();
    w.host.set_scene_source(&files);
    w.host.load_scene_now("GunSelection");
    ASSERT_EQ(w.host.active_scene(), "GunSelection");
    // Throws with the path when an object is missing, so a renamed control in the scene file fails
    // with its name instead of a null dereference.
    auto find = [&](const std::string& path) -> Object& {
        Object* o = w.host.find_path(path);
        if (!o) throw std::runtime_error("no " + path);
        return *o;
    };
    auto click = [&](const std::string& path) {
        return find(path).get_component<Button>()->click();
    };
    auto text = [&](const std::string& path) { return find(path).get_component<Text>()->text(); };

    // Only the first gun's model is up when the scene opens.
    EXPECT_TRUE(find("/GunModels/Pistol").active_self());
    for (const char* m : {"Shotgun", "SMG", "Assault Rifle", "Sniper Rifle", "Light Machine Gun"})
        EXPECT_FALSE(find(std::string("/GunModels/") + m).active_self()) << m;
    // Long enough for the start step and the whole first switch, which moves from Pistol, entry 0,
    // to Shotgun.
    w.host.run_frames(40);
    EXPECT_EQ(text("/Canvas/GunName"), "Shotgun");
    EXPECT_EQ(text("/Canvas/Coins/MoneyTxt"), "500");
    EXPECT_EQ(find("/GunModels/Shotgun").local_scale(), Vec3::one());

    // The 500 coins don't cover this gun, so the click counts as Clicked but leads to the dialog
    // and not to a purchase.
    EXPECT_EQ(click("/Canvas/BuyGroup/BuyGunBtn"), ClickStatus::Clicked);
    Object& dialog = find("/Canvas/InsuffitientMoney");
    EXPECT_TRUE(dialog.active_self());
    // The dialog is active at once but starts from scale zero, and the frames below let it grow to
    // full size.
    EXPECT_EQ(dialog.local_scale(), Vec3::zero());
    w.host.run_frames(30);
    EXPECT_EQ(dialog.local_scale(), Vec3::one());
    EXPECT_EQ(click("/Canvas/InsuffitientMoney/Window/CloseBtn"), ClickStatus::Clicked);
    EXPECT_FALSE(dialog.active_self());
    w.host.run_frames(20);
    EXPECT_EQ(find("/GunModels/Shotgun").local_scale(), Vec3::one());

    EXPECT_EQ(click("/Canvas/NextBtn"), ClickStatus::Clicked);
    w.host.run_frames(40);
    EXPECT_EQ(text("/Canvas/GunName"), "SMG");
    // No frame runs between the two clicks, so the second arrives while the first switch is still
    // under way. Both must count: SMG to Shotgun to Pistol.
    EXPECT_EQ(click("/Canvas/PreviousBtn"), ClickStatus::Clicked);
    EXPECT_EQ(click("/Canvas/PreviousBtn"), ClickStatus::Clicked);
    w.host.run_frames(40);
    EXPECT_EQ(text("/Canvas/GunName"), "Pistol");
    EXPECT_FALSE(find("/Canvas/BuyGroup").active_self());
    // Pistol is owned, so its rows work. One damage upgrade brings the value to 16 and costs 60 of
    // the 500 coins.
    EXPECT_EQ(click("/Canvas/Info/Damage/UpgradeBtn"), ClickStatus::Clicked);
    EXPECT_EQ(text("/Canvas/Info/Damage/Value"), "16/40");
    EXPECT_EQ(text("/Canvas/Coins/MoneyTxt"), "440");

    EXPECT_EQ(click("/Canvas/PlayBtn"), ClickStatus::Clicked);
    w.host.frame();
    EXPECT_EQ(w.host.active_scene(), "GamePlay");
    // Covers the whole run, including the load of the level scene, so a broken reference that logs
    // an error there fails this test too.
    for (const LogLine& l : w.host.log().lines())
        EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

}  // namespace
}  // namespace gw
