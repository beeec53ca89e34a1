/*
 * Drives SelectinSave through small scenes built from JSON and checks what reaches the gun table,
 * the weapons, the preferences and the save file. A scene puts the loader on "/Holder", where its
 * enable hook loads saved values into the table and then hands that table to the weapons or to a
 * store. Tests change the table or the weapons, save, and either read the stored result directly
 * or load a second scene in the same world, whose data folder outlives the scene. The JSON helpers
 * and the expected constants belong together: the checks depend on the scene's weapon values
 * differing from the table's.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/fps/types.hpp"
#include "platform/fps/weapon.hpp"
#include "platform/fps/weapon_set.hpp"
#include "platform/persist/atomic_file.hpp"
#include "platform/persist/storage.hpp"
#include "progress/progress_keys.hpp"
#include "store/selectin_save.hpp"
#include "store/types.hpp"
#include "support/world.hpp"

namespace gw {
namespace {

namespace fs = std::filesystem;

// Stands in for the weapon store: takes the table at the store scene's hand-over.
struct FakeStore : Component, GunTableUser {
    // Shares ownership with the loader, so a test can compare the two pointers and see whether the
    // list was shared or copied.
    std::shared_ptr<std::vector<Gun>> guns;
    // Tells a skipped hand-over (0) from one that ran, which the pointer alone would not show if
    // it ran twice.
    int handovers = 0;
    void take_guns(std::shared_ptr<std::vector<Gun>> table) override {
        guns = std::move(table);
        ++handovers;
    }
    // No fields are registered, so a scene needs nothing but the type name to create this
    // component.
    static void reflect(TypeBuilder<FakeStore>&) {}
};

// Works on a bare registry as well as on the one the test world builds. Scenes name component
// types by string, so FakeStore has to be registered here before a scene can contain it.
void register_save_test_types(TypeRegistry& r) {
    register_fps_types(r);
    register_store_types(r);
    r.reflect_component<FakeStore>("FakeStore");
}

// The configured table of most tests: a pistol that is bought, a rifle with infinite ammunition.
Json two_guns() {
    // The keys must be spelled exactly as the registered Gun fields. Fields left out keep the
    // defaults of Gun: the rifle has no isBaughted and so starts as not bought, as kRifle expects.
    return Json::parse(R"([
      {"name": "Pistol", "avaialbal": true, "indexInPlayerWeapon": 0, "damage": 10,
       "maxDamage": 50, "clipCapecity": 12, "fireRate": 0.3, "ammo": 60, "isBaughted": true},
      {"name": "Rifle", "avaialbal": true, "indexInPlayerWeapon": 1, "damage": 20,
       "maxDamage": 80, "clipCapecity": 30, "fireRate": 0.1, "ammo": 90, "infiniteAmmo": true}
    ])");
}

// The five values per gun that a save restores, in a form that can be compared with a Gun as well
// as with a Weapon.
struct Saved {
    int ammo, damage, clip;
    float fireRate;
    bool bought;
};
// These two repeat the numbers in two_guns() and must change together with it. They are what a gun
// holds when no saved value has replaced its configuration.
const Saved kPistol{60, 10, 12, 0.3f, true};
const Saved kRifle{90, 20, 30, 0.1f, false};

// The player's weapon holder: a weapon set over `weapons` weapon objects W0.. and the loader.
Json holder(Json loader, int weapons = 2, Json extra_components = Json::array()) {
    // The sign of `weapons` matters: 0 gives a weapon set with an empty order list, while -1 gives
    // no weapon set at all, as in a store scene. In both cases the loop below adds no children.
    Json order = Json::array();
    Json children = Json::array();
    for (int i = 0; i < weapons; ++i) {
        std::string n = std::string("W").append(std::to_string(i));
        order.push_back(n);
        // Each value differs from those of both configured guns (ammo 5 against 60 and 90, damage
        // 2 against 10 and 20), so a weapon that received nothing can be told from one that did.
        // The exception is haveWeapon, which starts true: for the unbought rifle the hand-over has
        // to clear it.
        children.push_back({{"name", n},
                            {"components",
                             {{{"type", "Weapon"},
                               {"ammo", 5},
                               {"bulletsLeft", 4},
                               {"bulletsPerClip", 3},
                               {"damage", 2},
                               {"fireRate", 1.5},
                               {"haveWeapon", true}}}}});
    }
    loader["type"] = "SelectinSave";
    // An empty array passed by the caller counts as given and stays empty; the two guns are filled
    // in when the key is absent.
    if (!loader.contains("gunsDefultCopy")) loader["gunsDefultCopy"] = two_guns();
    Json components = Json::array();
    if (weapons >= 0) components.push_back({{"type", "WeaponSet"}, {"weaponOrder", order}});
    components.push_back(loader);
    for (auto& c : extra_components)
        components.push_back(c);
    return Json::array({{{"name", "Holder"}, {"components", components}, {"children", children}}});
}

// A test world with its data folder opened, loading scenes of one weapon holder.
struct SaveWorld {
    // Must stay declared above `storage`: members are initialised in declaration order, and the
    // reference is taken from this world's host.
    test::TestWorld w{register_save_test_types};
    persist::Storage& storage = w.host.service<persist::Storage>();

    // The folder is opened before any scene exists because the loader already reads from storage
    // while it is being enabled. It also lets a test put files or preferences in place before
    // calling load().
    SaveWorld() { storage.open(w.data_dir); }

    // Unloads what is there, then builds `objects`: the loader's on_enable loads and hands over.
    SelectinSave& load(const Json& objects) {
        // A reference returned by an earlier load() belongs to an object destroyed here and must
        // not be used afterwards. Files and preferences stay, which is how a test plays one scene
        // after another.
        for (Object* r : w.host.roots())
            w.host.destroy(*r);
        // One frame runs between destroying and loading, and the log is cleared after it, so the
        // lines a test counts come from the new scene's load onwards and not from the teardown.
        w.host.frame();
        w.host.log().clear();
        w.load(objects);
        return w.get<SelectinSave>("/Holder");
    }
    // Relies on holder() naming the children W0, W1 and so on, in the order of the weapon list.
    Weapon& weapon(int i) { return w.get<Weapon>("/Holder/W" + std::to_string(i)); }

    fs::path save_path() const { return storage.file("gunsData.data"); }
    fs::path corrupt_path() const { return storage.file("gunsData.data.corrupt"); }
    // Binary mode keeps the bytes exactly as given, which the damaged-file cases need. The
    // temporary stream closes at the end of the statement, so the text is on disk before a scene
    // reads it.
    void write(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, so tests that care about absence ask
    // fs::exists instead.
    std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The whole text must match, not a part of it; a message with an extra suffix is not counted.
    int count_log(LogLevel level, std::string_view text) {
        int n = 0;
        for (auto& l : w.host.log().lines())
            n += l.level == level && l.text == text;
        return n;
    }
};

// Floats are compared with plain equality on purpose: a saved value must come back as the same
// number, not a near one. `what` names the case in tests that loop.
void expect_gun(const Gun& g, const Saved& s, const std::string& what) {
    EXPECT_EQ(g.ammo, s.ammo) << what;
    EXPECT_EQ(g.damage, s.damage) << what;
    EXPECT_EQ(g.clipCapecity, s.clip) << what;
    EXPECT_EQ(g.fireRate, s.fireRate) << what;
    EXPECT_EQ(g.isBaughted, s.bought) << what;
}

// The same five values under the weapon's names: clip becomes bulletsPerClip and bought becomes
// haveWeapon. The fixed 4 is the bulletsLeft that holder() sets, so this fits weapons whose clip
// the test has not touched.
void expect_weapon(const Weapon& w, const Saved& s, const std::string& what) {
    EXPECT_EQ(w.ammo, s.ammo) << what;
    EXPECT_EQ(w.damage, s.damage) << what;
    EXPECT_EQ(w.bulletsPerClip, s.clip) << what;
    EXPECT_EQ(w.fireRate, s.fireRate) << what;
    EXPECT_EQ(w.haveWeapon, s.bought) << what;
    EXPECT_EQ(w.bulletsLeft, 4) << what << ": the rounds in the clip are never set";
}

// --- the record and the file format -------------------------------------------------------

const char* const kGunMembers[] = {"name",
                                   "avaialbal",
                                   "gunPrefab",
                                   "gunIcon",
                                   "gunPrice",
                                   "indexInPlayerWeapon",
                                   "gunDiscription",
                                   "range",
                                   "damage",
                                   "maxDamage",
                                   "damageIntercal",
                                   "damagePrice",
                                   "clipCapecity",
                                   "maxClipCapecity",
                                   "clipInterval",
                                   "clipPrice",
                                   "fireRate",
                                   "maxFireRate",
                                   "fireRateInterval",
                                   "fireRatePrice",
                                   "infiniteAmmo",
                                   "ammo",
                                   "ammoInterval",
                                   "ammoPrice",
                                   "maxAmmo",
                                   "isBaughted"};

// Holds the registry and the encoder to one list, so a field added, renamed or moved in one place
// and not in the other fails here.
TEST(GunRecord, RegistryAndFileNameTheTwentySixFieldsInOrder) {
    TypeRegistry r;
    register_save_test_types(r);
    std::vector<std::string> expected(std::begin(kGunMembers), std::end(kGunMembers));
    // Guards the expected list itself: removing a name from both the list and the record would
    // otherwise pass unnoticed.
    ASSERT_EQ(expected.size(), 26u);

    std::vector<std::string> registered;
    for (auto& f : r.find<Gun>()->fields)
        registered.push_back(f.name);
    EXPECT_EQ(registered, expected);

    // ordered_json keeps members in the order of the text, whereas the library's default type
    // sorts them by name and would hide a wrong order. A default Gun is enough, because members
    // are written even when they hold their defaults.
    auto file = nlohmann::ordered_json::parse(encode_save_file(7, {Gun{}}));
    std::vector<std::string> top, members;
    for (auto& [k, v] : file.items())
        top.push_back(k);
    for (auto& [k, v] : file["guns"][0].items())
        members.push_back(k);
    EXPECT_EQ(top, (std::vector<std::string>{"money", "guns"}));
    EXPECT_EQ(members, expected);
}

// Pins the file byte for byte: member order, no white space, no newline at the end, and how
// numbers, quotes and non-ASCII letters are written.
TEST(SaveFile, ExactTextOfASmallTable) {
    SaveWorld s;
    Json guns = Json::parse(R"([{
        "name": "Pistol", "avaialbal": true, "gunPrefab": "/Store/Pistol", "gunIcon": "pistol",
        "gunPrice": "500", "indexInPlayerWeapon": 0, "gunDiscription": "Ølbryggerens \"P9\"",
        "range": 40, "damage": 10, "maxDamage": 50, "damageIntercal": 5, "damagePrice": 100,
        "clipCapecity": 12, "maxClipCapecity": 30, "clipInterval": 2, "clipPrice": 80,
        "fireRate": 0.3, "maxFireRate": 0.05, "fireRateInterval": 0.01, "fireRatePrice": 150,
        "infiniteAmmo": false, "ammo": 60, "ammoInterval": 20, "ammoPrice": 40, "maxAmmo": 300,
        "isBaughted": true},
       {"name": "Knife", "gunPrice": "0", "indexInPlayerWeapon": 1, "fireRate": 1.1}])");
    // With isSelectionLevel set, the save writes the table as it stands and does not read
    // ammunition back from weapons, so the scene can do without a weapon set.
    Json scene = holder({{"saveMode", "File"},
                         {"isSelectionLevel", true},
                         {"money", 120},
                         {"gunsDefultCopy", guns}},
                        -1);
    // Adds a second root object so that the gunPrefab path "/Store/Pistol" leads to something. The
    // knife names no prefab and is written with null.
    scene.push_back({{"name", "Store"}, {"children", {{{"name", "Pistol"}}}}});
    SelectinSave& ss = s.load(scene);
    ss.SaveGunsData(std::nullopt, false);

    // Number formats follow the field's type, not the scene's text: fireRatePrice is given as 150
    // and written as 150.0, while the integer damagePrice stays 100. The float 0.3 is written with
    // its short digits and not as the longer expansion of a double. Members the knife leaves out
    // appear with their defaults.
    const std::string expected =
        R"({"money":120,"guns":[{"name":"Pistol","avaialbal":true,"gunPrefab":"/Store/Pistol",)"
        R"("gunIcon":"pistol","gunPrice":"500","indexInPlayerWeapon":0,)"
        R"("gunDiscription":"Ølbryggerens \"P9\"","range":40,"damage":10,"maxDamage":50,)"
        R"("damageIntercal":5,"damagePrice":100,"clipCapecity":12,"maxClipCapecity":30,)"
        R"("clipInterval":2,"clipPrice":80,"fireRate":0.3,"maxFireRate":0.05,)"
        R"("fireRateInterval":0.01,"fireRatePrice":150.0,"infiniteAmmo":false,"ammo":60,)"
        R"("ammoInterval":20,"ammoPrice":40,"maxAmmo":300,"isBaughted":true},)"
        R"({"name":"Knife","avaialbal":false,"gunPrefab":null,"gunIcon":"","gunPrice":"0",)"
        R"("indexInPlayerWeapon":1,"gunDiscription":"","range":0,"damage":0,"maxDamage":0,)"
        R"("damageIntercal":0,"damagePrice":0,"clipCapecity":0,"maxClipCapecity":0,)"
        R"("clipInterval":0,"clipPrice":0,"fireRate":1.1,"maxFireRate":0.0,)"
        R"("fireRateInterval":0.0,"fireRatePrice":0.0,"infiniteAmmo":false,"ammo":0,)"
        R"("ammoInterval":0,"ammoPrice":0,"maxAmmo":0,"isBaughted":false}]})";
    EXPECT_EQ(s.read(s.save_path()), expected);
    EXPECT_EQ(s.count_log(LogLevel::Info, "data_Saved"), 1);
}

TEST(SaveFile, FloatsReadBackAsTheSameSinglePrecisionValue) {
    // Picks the edges of single precision: the smallest denormal, the largest finite value,
    // negative zero, and fractions with no exact binary form. 16777217 is 2^24 + 1, which a float
    // cannot hold, so the literal is already 16777216 here, and that is the value that must
    // return.
    const float values[] = {0.3f,  0.1f,        1.0f / 3.0f, 1e-45f,    3.4028235e38f,
                            -0.0f, 16777217.0f, 0.05f,       123456.79f};
    for (float v : values) {
        Gun g;
        g.fireRate = v;
        std::string problem;
        auto back = decode_save_file(encode_save_file(0, {g}), problem);
        ASSERT_TRUE(back) << problem;
        // Asks whether the member was present in the file, not whether it is non-zero, so the -0.0
        // case passes too.
        ASSERT_TRUE(back->guns[0].fireRate);
        // Compares bits because -0.0 == 0.0 is true; a lost sign would slip through an ordinary
        // comparison.
        EXPECT_EQ(std::bit_cast<uint32_t>(*back->guns[0].fireRate), std::bit_cast<uint32_t>(v))
            << v;
    }
    // JSON has no infinity, and the library would put null in its place. The encoder has to throw
    // instead, since a null number would make the file unreadable at the next load.
    Gun bad;
    bad.maxFireRate = std::numeric_limits<float>::infinity();
    EXPECT_THROW(encode_save_file(0, {bad}), std::domain_error);
}

// --- loading --------------------------------------------------------------------------------

TEST(SelectinSave, FirstStartInPreferencesModeReadsEverySavedFieldAsZero) {
    // Preferences mode has no notion of a first run: a key that is missing reads as 0, and that 0
    // overwrites the configured value. The file mode differs, as the next test shows.
    SaveWorld s;
    SelectinSave& ss = s.load(holder({{"saveMode", "Prefkeys"}, {"money", 250}}));
    const Saved zero{0, 0, 0, 0.f, false};
    expect_gun((*ss.gunsDefultCopy)[0], zero, "pistol");
    expect_gun((*ss.gunsDefultCopy)[1], zero, "rifle");
    expect_weapon(s.weapon(0), zero, "W0");
    expect_weapon(s.weapon(1), zero, "W1");
    // maxDamage is not among the five saved fields, so the load leaves the 80 from two_guns().
    EXPECT_EQ((*ss.gunsDefultCopy)[1].maxDamage, 80) << "configuration stays";
    EXPECT_EQ(ss.money, 250);
}

// A missing file leaves the table as configured, and loading does not create one. The weapons
// still receive the table, so the rifle's ammo goes from the scene's 5 to 90.
TEST(SelectinSave, NoSaveFileIsAFirstRun) {
    SaveWorld s;
    SelectinSave& ss = s.load(holder({{"saveMode", "File"}, {"money", 250}}));
    expect_gun((*ss.gunsDefultCopy)[0], kPistol, "pistol");
    expect_weapon(s.weapon(0), kPistol, "W0: the hand-over still happens");
    expect_weapon(s.weapon(1), kRifle, "W1");
    EXPECT_EQ(ss.money, 250);
    EXPECT_FALSE(fs::exists(s.save_path()));
    ss.SaveGunsData(std::nullopt, false);
    EXPECT_TRUE(fs::exists(s.save_path())) << "the first save creates the file";
}

// A level played: shots fired from the pistol (no infinite ammo) and the rifle (infinite), then
// the level's save; the next scene's load gives the sum of reserve and clip as reserve.
TEST(SelectinSave, LevelSaveKeepsReservePlusClipAndTheNextLoadGivesItAsReserve) {
    // Each mode gets a world of its own, so nothing stored by one can be read by the other.
    for (const char* mode : {"Prefkeys", "File"}) {
        SaveWorld s;
        const bool file = std::string(mode) == "File";
        Json loader = {{"saveMode", mode}, {"money", 250}};
        SelectinSave& ss = s.load(holder(loader));
        // In the preferences mode the first load zeroed the table: give it the store's values.
        (*ss.gunsDefultCopy)[0].isBaughted = true;
        (*ss.gunsDefultCopy)[1].ammo = 90;
        // Differs from the 250 in the scene, so the second load shows whether the balance came
        // from storage or from the scene again.
        ss.money = 900;
        // The pistol's reserve and clip add up to 40 + 7 = 47, the figure expected in the table
        // after the save. The rifle would give 3 + 1 = 4 by the same sum, but its infiniteAmmo
        // flag makes the table keep 90.
        s.weapon(0).ammo = 40;
        s.weapon(0).bulletsLeft = 7;
        s.weapon(1).ammo = 3;
        s.weapon(1).bulletsLeft = 1;
        ss.SaveGunsData(std::nullopt, false);
        EXPECT_EQ((*ss.gunsDefultCopy)[0].ammo, 47) << mode;
        EXPECT_EQ((*ss.gunsDefultCopy)[1].ammo, 90) << mode << ": infinite ammo keeps its ammo";
        EXPECT_EQ(s.count_log(LogLevel::Info, "data_Saved"), 1) << mode;

        // The same storage with a fresh scene: the weapons are back at ammo 5 and clip 4 until the
        // loader hands over, so a 47 here can come from the save alone. `ss` is gone from this
        // point.
        SelectinSave& next = s.load(holder(loader));
        EXPECT_EQ((*next.gunsDefultCopy)[0].ammo, 47) << mode;
        EXPECT_EQ(s.weapon(0).ammo, 47) << mode << ": the whole sum as reserve";
        EXPECT_EQ(s.weapon(0).bulletsLeft, 4) << mode << ": the clip as the scene has it";
        EXPECT_TRUE(s.weapon(0).haveWeapon) << mode;
        EXPECT_EQ(s.weapon(1).ammo, 90) << mode;
        EXPECT_EQ(next.money, file ? 900 : 250) << mode << ": the balance is kept only in the file";
    }
}

TEST(SelectinSave, PreferencesModeWritesFiveKeysPerGunAndNothingElse) {
    SaveWorld s;
    SelectinSave& ss = s.load(holder({{"saveMode", "Prefkeys"}, {"isSelectionLevel", true}}, -1));
    auto& t = *ss.gunsDefultCopy;
    // Touches just the five saved fields, leaving names, limits and prices as configured.
    auto set = [](Gun& g, const Saved& v) {
        g.ammo = v.ammo;
        g.damage = v.damage;
        g.clipCapecity = v.clip;
        g.fireRate = v.fireRate;
        g.isBaughted = v.bought;
    };
    set(t[0], {47, 15, 14, 0.25f, true});
    set(t[1], {90, 21, 31, 0.1f, false});
    // The balance has no key in this mode, so this value must not add an entry to the count below.
    ss.money = 999;
    ss.SaveGunsData(std::nullopt, false);

    auto& prefs = s.storage.prefs();
    // Two guns with five keys each, plus one flag: 2 * 5 + 1 = 11.
    EXPECT_EQ(prefs.entries().size(), 11u) << "five keys per gun and isGunsDataSaved; no balance";
    // The fallback -1 is none of the expected values, so a missing key, or one stored under
    // another type, fails the check rather than matching by chance.
    EXPECT_EQ(prefs.get_int(keys::GunsData(0, keys::DamageSuffix), -1), 15);
    EXPECT_EQ(prefs.get_int(keys::GunsData(0, keys::ClipCapacitySuffix), -1), 14);
    EXPECT_EQ(prefs.get_int(keys::GunsData(0, keys::AmmoSuffix), -1), 47);
    EXPECT_EQ(prefs.get_float(keys::GunsData(0, keys::FireRateSuffix), -1), 0.25f);
    // The bought flag is stored as a float, 1.0 or 0.0, not as an int; the loader looks for it
    // under that type.
    EXPECT_EQ(prefs.get_float(keys::GunsData(0, keys::IsGunBaughtedSuffix), -1), 1.0f);
    EXPECT_EQ(prefs.get_float(keys::GunsData(1, keys::IsGunBaughtedSuffix), -1), 0.0f);
    EXPECT_EQ(prefs.get_int(keys::GunsData(1, keys::ClipCapacitySuffix), -1), 31);
    EXPECT_EQ(prefs.get_int(keys::isGunsDataSaved, -1), 1);
    EXPECT_EQ(s.count_log(LogLevel::Info, "data_Saved"), 1);
}

// The two values next to 1.0 in single precision are included, so a rounded comparison, a
// threshold or a test for non-zero would each fail at least one case.
TEST(SelectinSave, IsGunBaughtedLoadsAsBoughtOnlyForExactlyOne) {
    struct Case {
        float value;
        bool as_int;
        bool bought;
    };
    const Case cases[] = {{1.0f, false, true},         {0.0f, false, false},
                          {0.99999994f, false, false}, {1.0000001f, false, false},
                          {2.0f, false, false},        {-1.0f, false, false},
                          {1.0f, true, false}};  // an int entry is not the float key
    SaveWorld s;
    Json table = Json::array();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Every gun is configured as bought, so an expected false can come about only if the load
        // replaced the flag.
        table.push_back(
            {{"name", std::string("G").append(std::to_string(i))}, {"isBaughted", true}});
        // The gun's position in the table is the index in its key, so case i and gun i stay in
        // step. The entries are written before the scene is loaded, because enabling the loader
        // reads them.
        std::string key = keys::GunsData(static_cast<int>(i), keys::IsGunBaughtedSuffix);
        if (cases[i].as_int)
            s.storage.prefs().set_int(key, static_cast<int>(cases[i].value));
        else
            s.storage.prefs().set_float(key, cases[i].value);
    }
    SelectinSave& ss = s.load(holder(
        {{"saveMode", "Prefkeys"}, {"isSelectionLevel", true}, {"gunsDefultCopy", table}}, -1));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ((*ss.gunsDefultCopy)[i].isBaughted, cases[i].bought)
            << cases[i].value << (cases[i].as_int ? " (int)" : "");
}

// Zero weapons still gives a weapon set, so the level's save and hand-over run their course over
// an empty list instead of failing for lack of one.
TEST(SelectinSave, EmptyTableSavesAndLoadsOnlyTheBalance) {
    SaveWorld s;
    Json loader = {{"saveMode", "File"}, {"money", 75}, {"gunsDefultCopy", Json::array()}};
    SelectinSave& ss = s.load(holder(loader, 0));
    ss.SaveGunsData(std::nullopt, false);
    EXPECT_EQ(s.read(s.save_path()), R"({"money":75,"guns":[]})");

    // The file now lists one gun more than the table has. The entry is passed over and the table
    // does not grow; the balance is still taken.
    s.write(s.save_path(), R"({"money":310,"guns":[{"ammo":1,"isBaughted":true}]})");
    SelectinSave& next = s.load(holder(loader, 0));
    EXPECT_EQ(next.money, 310);
    EXPECT_TRUE(next.gunsDefultCopy->empty());
}

// Files that read: by position alone, in any layout, whatever they lack or carry besides.
TEST(SelectinSave, SaveFileIsReadByPosition) {
    // The names contradict the positions on purpose: the table's first gun is the pistol, yet it
    // must take the values stored under "Rifle", because the position decides.
    const std::string swapped =
        R"({"money":40,"guns":[{"name":"Rifle","ammo":1,"damage":2,"clipCapecity":3,)"
        R"("fireRate":0.5,"isBaughted":true},{"name":"Pistol","ammo":4,"damage":5,)"
        R"("clipCapecity":6,"fireRate":0.75,"isBaughted":false}]})";
    const Saved first{1, 2, 3, 0.5f, true}, second{4, 5, 6, 0.75f, false};
    struct Case {
        const char* what;
        std::string text;
        int money;
        Saved gun0, gun1;
    };
    // What a file lacks stays as configured. In "missing members" the pistol takes ammo 7 and
    // keeps damage 10, clip 12 and rate 0.3, while the empty object leaves the rifle alone. In
    // "longer list" the second entry changes the rifle's damage from 20 to 5, and the third has no
    // gun to go to. Integers accept 7.0 and floats accept 2, since the value is what counts, not
    // how it is written.
    const Case cases[] = {
        {"guns in another order", swapped, 40, first, second},
        {"pretty-printed", Json::parse(swapped).dump(4), 40, first, second},
        {"short list",
         R"({"money":41,"guns":[{"ammo":1,"damage":2,"clipCapecity":3,)"
         R"("fireRate":0.5,"isBaughted":true}]})",
         41, first, kRifle},
        {"missing members",
         R"({"guns":[{"ammo":7},{}],"money":42})",
         42,
         {7, 10, 12, 0.3f, true},
         kRifle},
        {"longer list, unknown members",
         R"({"money":43,"bogus":[1],"guns":[{"ammo":1,"x":{}},{"damage":5},{"ammo":9}]})",
         43,
         {1, 10, 12, 0.3f, true},
         {90, 5, 30, 0.1f, false}},
        {"whole numbers with a fraction",
         R"({"money":44.0,"guns":[{"ammo":7.0,"fireRate":2}]})",
         44,
         {7, 10, 12, 2.0f, true},
         kRifle},
        {"int32 bounds",
         R"({"money":-2147483648,"guns":[{"ammo":2147483647}]})",
         INT32_MIN,
         {INT32_MAX, 10, 12, 0.3f, true},
         kRifle},
    };
    for (const Case& c : cases) {
        SaveWorld s;
        s.write(s.save_path(), c.text);
        // The scene's 250 appears as the balance in none of the cases, so a file that was ignored
        // would show.
        SelectinSave& ss = s.load(holder({{"saveMode", "File"}, {"money", 250}}));
        EXPECT_EQ(ss.money, c.money) << c.what;
        expect_gun((*ss.gunsDefultCopy)[0], c.gun0, c.what);
        expect_gun((*ss.gunsDefultCopy)[1], c.gun1, c.what);
        EXPECT_EQ((*ss.gunsDefultCopy)[0].name, "Pistol") << c.what << ": names are not copied";
        expect_weapon(s.weapon(0), c.gun0, c.what);
        EXPECT_FALSE(fs::exists(s.corrupt_path())) << c.what;
        EXPECT_EQ(s.count_log(LogLevel::Error,
                              "gunsData.data unreadable, moved to gunsData.data.corrupt"),
                  0)
            << c.what;
    }
}

TEST(SelectinSave, UnreadableSaveFileIsMovedAsideAndTheRunStartsFresh) {
    // One bad value rejects the file as a whole: with [{"ammo":1},null] the pistol must not keep
    // the 1. A gun may lack members, but the top level must have both money and guns. Integers
    // must be whole and fit 32 bits, so 2147483648 is one too many; 1e300 does not fit a float;
    // and isBaughted has to be a JSON boolean, not 1 or "true".
    const char* const texts[] = {
        "",
        R"({"money":5,"guns":[)",
        "money: 5",
        "\xEF\xBB\xBF{\"money\":5,\"guns\":[{\"name\":\"\xC3\"}]}",  // broken UTF-8
        "[]",
        "null",
        R"({"money":"5","guns":[]})",
        R"({"money":2147483648,"guns":[]})",
        R"({"money":-2147483649,"guns":[]})",
        R"({"money":1.5,"guns":[]})",
        R"({"guns":[]})",
        R"({"money":5})",
        R"({"money":5,"guns":{}})",
        R"({"money":5,"guns":[3]})",
        R"({"money":5,"guns":[{"ammo":1},null]})",
        R"({"money":5,"guns":[{"damage":"9"}]})",
        R"({"money":5,"guns":[{"clipCapecity":null}]})",
        R"({"money":5,"guns":[{"ammo":3000000000}]})",
        R"({"money":5,"guns":[{"ammo":2.5}]})",
        R"({"money":5,"guns":[{"fireRate":"fast"}]})",
        R"({"money":5,"guns":[{"fireRate":true}]})",
        R"({"money":5,"guns":[{"fireRate":1e300}]})",
        R"({"money":5,"guns":[{},{"isBaughted":1}]})",
        R"({"money":5,"guns":[{"isBaughted":"true"}]})",
    };
    // Two older damaged copies are there already: both are kept, the new one goes next to them.
    const std::string line = "gunsData.data unreadable, moved to gunsData.data.corrupt.3";
    for (const char* text : texts) {
        SaveWorld s;
        // All three files must be in place before the scene is loaded, since the move aside
        // happens while the loader is being enabled.
        s.write(s.save_path(), text);
        s.write(s.corrupt_path(), "an older unreadable file");
        s.write(s.storage.file("gunsData.data.corrupt.2"), "a second one");
        SelectinSave& ss = s.load(holder({{"saveMode", "File"}, {"money", 250}}));

        EXPECT_EQ(s.read(s.corrupt_path()), "an older unreadable file") << text;
        EXPECT_EQ(s.read(s.storage.file("gunsData.data.corrupt.2")), "a second one") << text;
        EXPECT_EQ(s.read(s.storage.file("gunsData.data.corrupt.3")), text) << text;
        // The damaged file is moved, not copied, so the next start finds no save and counts as a
        // first run.
        EXPECT_FALSE(fs::exists(s.save_path())) << text;
        EXPECT_EQ(s.count_log(LogLevel::Error, line), 1) << text;
        EXPECT_EQ(s.w.host.log().lines().size(), 1u) << text << ": nothing else is logged";
        EXPECT_EQ(ss.money, 250) << text;
        expect_gun((*ss.gunsDefultCopy)[0], kPistol, text);
        expect_weapon(s.weapon(0), kPistol, text);

        // Moving the file aside frees its name, so saving works again at once and must produce a
        // file that decodes.
        ss.SaveGunsData(std::nullopt, false);
        std::string problem;
        EXPECT_TRUE(decode_save_file(s.read(s.save_path()), problem)) << text << ": " << problem;
        EXPECT_EQ(s.read(s.storage.file("gunsData.data.corrupt.3")), text)
            << text << ": the save leaves it alone";
    }
}

// A damaged file that cannot be set aside (here its ".corrupt" name would be too long for the
// file system) stays the player's only copy: it is kept, and no save replaces anything.
TEST(SelectinSave, AnUnreadableFileThatCannotBeMovedIsKeptAndNothingIsSaved) {
    SaveWorld s;
    // 250 letters fit the usual limit of 255 for a file name, but with ".corrupt" added the name
    // has 258 and the move fails.
    const std::string name(250, 'g');
    s.write(s.storage.file(name), "{damaged");
    SelectinSave& ss = s.load(holder({{"saveMode", "File"}, {"money", 250}}));
    // The failure is reported in the log and not thrown; the call returns and leaves the damaged
    // file where it was.
    ss.LoadDataFromFile(name);
    EXPECT_EQ(s.read(s.storage.file(name)), "{damaged");
    int errors = 0;
    // Looks for part of the message, as the full text also carries details that are not compared
    // here.
    for (auto& l : s.w.host.log().lines())
        errors += l.level == LogLevel::Error && l.text.find("cannot be moved aside") != l.text.npos;
    EXPECT_EQ(errors, 1);
    // The refusal holds for the component, not for one file name: gunsData.data does not exist and
    // could be created, yet the save must throw because a damaged file is still waiting under
    // another name.
    EXPECT_THROW(ss.SaveGunsData(std::nullopt, false), persist::FileError);
    // The same refusal through the variant that returns false instead of letting the exception
    // out.
    EXPECT_FALSE(ss.save_or_report());
    EXPECT_FALSE(fs::exists(s.save_path()));
    EXPECT_EQ(s.read(s.storage.file(name)), "{damaged");
    EXPECT_EQ(s.count_log(LogLevel::Info, "data_Saved"), 0);
}

// --- saving -----------------------------------------------------------------------------------

TEST(SelectinSave, FailedWriteLeavesThePreviousFileAndRaises) {
    // The faults are set through a free function and would outlast this test. The destructor
    // resets them even when an exception leaves the loop early.
    struct ClearFaults {
        ~ClearFaults() { persist::set_write_faults_for_testing({}); }
    } clear;
    // Breaks the write at two stages: after 10 bytes of content, and at the rename that would put
    // the finished file in place.
    const persist::WriteFaults faults[] = {{.fail_after_bytes = 10}, {.fail_rename = true}};
    for (const auto& fault : faults) {
        SaveWorld s;
        SelectinSave& ss = s.load(holder({{"saveMode", "File"}, {"money", 250}}));
        ss.SaveGunsData(std::nullopt, false);
        const std::string before = s.read(s.save_path());
        // The first save logged its own data_Saved; clearing here lets the count below speak for
        // the failed one.
        s.w.host.log().clear();

        // Makes the new content differ from the old, so an unchanged file proves that nothing was
        // replaced.
        ss.money = 1;
        persist::set_write_faults_for_testing(fault);
        EXPECT_THROW(ss.SaveGunsData(std::nullopt, false), persist::FileError);
        persist::set_write_faults_for_testing({});

        EXPECT_EQ(s.read(s.save_path()), before);
        EXPECT_EQ(s.count_log(LogLevel::Info, "data_Saved"), 0);
        // A failed write must also remove its temporary file, or the data folder would collect one
        // per failure.
        for (auto& e : fs::directory_iterator(s.storage.data_dir()))
            EXPECT_FALSE(persist::is_atomic_temp_name(e.path().filename().string()))
                << e.path() << " left behind";
    }
}

TEST(SelectinSave, WeaponIndexOutsideTheOrderListRaises) {
    // With two weapons the valid indices are 0 and 1, so these are the nearest values outside on
    // either side.
    for (int index : {2, -1}) {
        SaveWorld s;
        Json guns = two_guns();
        guns[0]["indexInPlayerWeapon"] = index;
        SelectinSave& ss =
            s.load(holder({{"saveMode", "File"}, {"gunsDefultCopy", guns}, {"money", 250}}));
        // The load's hand-over fails at the enable hook; the host logs it and goes on.
        ASSERT_EQ(s.w.host.log().lines().size(), 1u) << index;
        // The message has to carry the offending index, so that whoever configured the table can
        // find the entry.
        EXPECT_EQ(s.w.host.log().lines()[0].level, LogLevel::Error);
        EXPECT_NE(
            s.w.host.log().lines()[0].text.find("indexInPlayerWeapon " + std::to_string(index)),
            std::string::npos)
            << s.w.host.log().lines()[0].text;

        // Called directly, the same error reaches the caller. The save reads the weapons back
        // before it writes, so it throws with no file created.
        EXPECT_THROW(ss.AssignDataToPlayerGuns(), std::out_of_range) << index;
        EXPECT_THROW(ss.GetDataFromGuns(), std::out_of_range) << index;
        EXPECT_THROW(ss.SaveGunsData(std::nullopt, false), std::out_of_range) << index;
        EXPECT_FALSE(fs::exists(s.save_path())) << index << ": the save is not written";
        EXPECT_EQ(s.count_log(LogLevel::Info, "data_Saved"), 0);
    }
}

// --- hand-over ---------------------------------------------------------------------------------

TEST(SelectinSave, StoreSceneHandsOverTheSameTableAndHomeScreenNothing) {
    SaveWorld s;
    s.write(s.save_path(), R"({"money":500,"guns":[{"ammo":1},{"ammo":2}]})");
    Json store = Json::array({{{"type", "FakeStore"}}});

    // The store sits on the same object as the loader, and there is no weapon set: the hand-over
    // goes to the table's user and needs no weapons.
    SelectinSave& ss =
        s.load(holder({{"saveMode", "File"}, {"isSelectionLevel", true}}, -1, store));
    auto& fake = s.w.get<FakeStore>("/Holder");
    EXPECT_EQ(fake.handovers, 1);
    EXPECT_EQ(fake.guns.get(), ss.gunsDefultCopy.get()) << "the same list, not a copy";
    EXPECT_EQ((*fake.guns)[1].ammo, 2);
    // The store's upgrade changes the table itself; its save needs no weapons.
    (*fake.guns)[1].damage = 77;
    // The given list is the loader's own table here, so the upgrade to 77 reaches the file without
    // any copying back.
    ss.saveData(*fake.guns);
    EXPECT_EQ(Json::parse(s.read(s.save_path()))["guns"][1]["damage"], 77);

    // No store on the object: the hand-over is skipped without an error.
    s.load(holder({{"saveMode", "File"}, {"isSelectionLevel", true}}, -1));
    EXPECT_TRUE(s.w.host.log().lines().empty());

    // The home screen loads but hands nothing over, to weapons or to a store.
    SelectinSave& home = s.load(holder(
        {{"saveMode", "File"}, {"isHomeScreen", true}, {"isSelectionLevel", true}}, 2, store));
    EXPECT_EQ(home.money, 500);
    EXPECT_EQ(s.w.get<FakeStore>("/Holder").handovers, 0);
    EXPECT_EQ(s.weapon(0).ammo, 5) << "weapons untouched";
    EXPECT_TRUE(s.weapon(1).haveWeapon);

    // Without isSelectionLevel a home screen (no weapon set) cannot read ammunition back.
    SelectinSave& bare = s.load(holder({{"saveMode", "File"}, {"isHomeScreen", true}}, -1));
    // Would show up in the file if the save wrote the balance before finding that there is no
    // weapon set.
    bare.money = 1;
    EXPECT_THROW(bare.SaveGunsData(std::nullopt, false), std::runtime_error);
    EXPECT_EQ(Json::parse(s.read(s.save_path()))["money"], 500);
}

TEST(SelectinSave, InstantiatedCopyHasATableOfItsOwn) {
    SaveWorld s;
    SelectinSave& ss = s.load(holder({{"saveMode", "File"}}));
    // The table is held by a shared pointer, so copying the component member by member would leave
    // both loaders editing one list. The checks compare the pointers and then change one table to
    // see the other stay at 10.
    Object& copy = s.w.host.instantiate(ss.object());
    auto* cs = copy.get_component<SelectinSave>();
    ASSERT_NE(cs, nullptr);
    EXPECT_NE(cs->gunsDefultCopy.get(), ss.gunsDefultCopy.get());
    (*cs->gunsDefultCopy)[0].damage = 99;
    EXPECT_EQ((*ss.gunsDefultCopy)[0].damage, 10);
    // The copy's hand-over went to its own weapons.
    EXPECT_EQ(copy.child(0)->get_component<Weapon>()->damage, 10);
}

// --- operations as bindings and scenarios call them ---------------------------------------------

TEST(SelectinSave, OperationsTakeTheirArgumentsAsJson) {
    SaveWorld s;
    SelectinSave& ss = s.load(holder({{"saveMode", "Prefkeys"}, {"isSelectionLevel", true}}, -1));
    // Looks the operation up by name in the registry and lets it convert the JSON arguments;
    // exceptions from the operation pass through to the test.
    auto call = [&](const char* op, std::vector<Json> args) {
        return call_operation(s.w.registry, ss, op, args, s.w.host);
    };
    // JSON null stands for the empty optional that the direct calls pass as std::nullopt.
    ASSERT_TRUE(call("SaveGunsData", {nullptr, false}));
    EXPECT_EQ(s.count_log(LogLevel::Info, "data_Saved"), 1);

    // The given list is what the preferences mode writes.
    ASSERT_TRUE(call("saveData", {Json::parse(R"([{"damage": 33, "isBaughted": true}])")}));
    // The first load found no keys and the save above stored what it left, so the 33 and the 1.0
    // can come from the given list alone.
    EXPECT_EQ(s.storage.prefs().get_int(keys::GunsData(0, keys::DamageSuffix)), 33);
    EXPECT_EQ(s.storage.prefs().get_float(keys::GunsData(0, keys::IsGunBaughtedSuffix)), 1.f);
    // A true second argument is refused with an exception rather than ignored.
    EXPECT_THROW(call("SaveGunsData", {nullptr, true}), std::invalid_argument);

    ASSERT_TRUE(call("LoadGunsData", {}));
    EXPECT_EQ((*ss.gunsDefultCopy)[0].damage, 33);

    // LoadDataFromFile reads the file it is given even though the loader is in preferences mode,
    // and here the balance comes along too.
    s.write(s.save_path(), R"({"money":64,"guns":[{"ammo":3}]})");
    ASSERT_TRUE(call("LoadDataFromFile", {"gunsData.data"}));
    EXPECT_EQ(ss.money, 64);
    EXPECT_EQ((*ss.gunsDefultCopy)[0].ammo, 3);
    // A file asked for by name must exist. This differs from the load on enabling, where a missing
    // save is an ordinary first run.
    EXPECT_THROW(call("LoadDataFromFile", {"missing.data"}), persist::FileError);
    // This object has no weapon set: the store scene's hand-over is a no-op, the level's fail.
    EXPECT_TRUE(call("SetSavedData", {}));
    // Both operations work on the weapon set, so without one they throw instead of quietly doing
    // nothing.
    EXPECT_THROW(call("AssignDataToPlayerGuns", {}), std::runtime_error);
    EXPECT_THROW(call("GetDataFromGuns", {}), std::runtime_error);
}

}  // namespace
}  // namespace gw
