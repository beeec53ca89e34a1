#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "platform/persist/atomic_file.hpp"
#include "scenario.hpp"
#include "support/scratch_dir.hpp"

namespace gw {
namespace {

namespace fs = std::filesystem;

// Runs a scenario text against the game's assets; returns the exit code and the report.
struct Result {
    int code;
    Json report;
};

// `assets`: the game's own, or the runner's small fixture (a stable armory scene).
const char* const kArmory = GW_RUNNER_ASSETS;

Result run(const std::string& text, const char* assets = GW_ASSETS_DIR) {
    test::ScratchDir scratch("gw-runner");
    const fs::path& dir = scratch.path();
    persist::write_file_atomic(dir / "s.json", text);
    ScenarioOptions o;
    o.file = dir / "s.json";
    o.report = dir / "report.json";
    o.assets_dir = assets;
    o.quiet = true;
    Result r{run_scenario(o), nullptr};
    if (auto t = persist::read_file(dir / "report.json")) r.report = Json::parse(*t);
    return r;
}

TEST(Runner, AFailedExpectationIsExitOneAndTheReportSaysWhere) {
    Result r = run(R"({"start": "Armory", "steps": [
        {"frames": 2},
        {"expect": "SelectinSave.money", "eq": 501},
        {"expect": "Weapon[1].ammo", "gt": 0},
        {"expect": "Weapon[99].ammo", "gt": 0}
    ], "report": ["SelectinSave.money", "count:SelectinSave", "Weapon#Pistol.path"]})",
                   kArmory);
    EXPECT_EQ(r.code, 1);
    ASSERT_TRUE(r.report.is_object());
    EXPECT_EQ(r.report["ok"], false);
    ASSERT_EQ(r.report["failures"].size(), 2u);
    EXPECT_EQ(r.report["failures"][0]["step"], 1);
    EXPECT_EQ(r.report["failures"][0]["want"], 501);
    EXPECT_EQ(r.report["failures"][0]["got"], 500);
    EXPECT_EQ(r.report["failures"][1]["step"], 3);
    EXPECT_EQ(r.report["frames"], 2);
    EXPECT_EQ(r.report["scene"], "Armory");
    EXPECT_EQ(r.report["queries"]["count:SelectinSave"], 1);
    EXPECT_EQ(r.report["queries"]["Weapon#Pistol.path"], "/Player/WeaponHolder/Pistol");
}

TEST(Runner, SetWalksIntoRecordsAndReferencesAndUntilWaits) {
    Result r = run(R"({"start": "Armory", "steps": [
        {"set": "SelectinSave.gunsDefultCopy.2.damage", "value": 99},
        {"expect": "SelectinSave.gunsDefultCopy.2.damage", "eq": 99},
        {"expect": "SelectinSave.gunsDefultCopy.2.name", "eq": "SMG"},
        {"expect": "SelectinSave.gunsDefultCopy", "len": 6},
        {"set": "WeaponSet.weaponOrder", "value": [{"ref": "Weapon#SMG"}]},
        {"expect": "WeaponSet.weaponOrder.0", "eq": "/Player/WeaponHolder/SMG"},
        {"set": "/Player/WeaponHolder/SMG.activeSelf", "value": false},
        {"expect": "count:Weapon", "eq": 5},
        {"expect": "/Player/WeaponHolder/SMG.active", "eq": false},
        {"set": "Weapon#Pistol.enabled", "value": false},
        {"expect": "Weapon#Pistol.enabled", "eq": false},
        {"until": "frame", "ge": 30, "max": 1},
        {"expect": "frame", "eq": 30},
        {"until": "frame", "eq": 10000, "max": 0.5},
        {"expect": "time", "approx": 1.0, "tol": 1e-6}
    ]})",
                   kArmory);
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.report["failures"].size(), 1u) << r.report["failures"].dump();
    EXPECT_EQ(r.report["failures"][0]["step"], 13);
}

TEST(Runner, CallsActAsBindingsAndWhatTheyThrowIsLogged) {
    // A weapon order that misses a gun's weapon: the save raises, the host logs it, the run goes
    // on.
    Result r = run(R"({"start": "Armory", "steps": [
        {"frames": 1},
        {"set": "WeaponSet.weaponOrder", "value": []},
        {"call": "SelectinSave.SaveGunsData", "args": [null, false]},
        {"expect": "save", "eq": null},
        {"expect": "log.text", "len": 1},
        {"expect": "log.0.level", "eq": "error"},
        {"call": "SelectinSave.LoadDataFromFile", "args": [7]}
    ]})",
                   kArmory);
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.report["failures"].size(), 1u) << r.report.dump();
    EXPECT_EQ(r.report["failures"][0]["step"], 6);  // an argument of the wrong kind
    EXPECT_NE(r.report["failures"][0]["message"].get<std::string>().find("expected a string"),
              std::string::npos);
}

TEST(Runner, TappingAHiddenButtonFailsSayingWhy) {
    Result r = run(R"({"prefs": {"PrivacyPolicy": 1}, "start": "HomeScreen", "steps": [
        {"frames": 1},
        {"tap": "/Canvas/Menu/Buttons/VideoButton"}]})");
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.report["failures"].size(), 1u);
    EXPECT_EQ(r.report["failures"][0]["message"], "the object is not active in the hierarchy");
}

TEST(Runner, InvalidFilesRunNothing) {
    const char* cases[] = {
        R"({"steps": [{"frames": 1}, {"expect": "nope", "eq": 1}]})",
        R"({"steps": [{"frames": -1}]})",
        R"({"steps": [{"expect": "scene"}]})",
        R"({"steps": [{"set": "SelectinSave.money"}]})",
        R"({"steps": [{"input": {"fly": true}}]})",
        R"({"steps": [{"input": {"lean": 3}}]})",
        R"({"steps": [{"call": "SelectinSave.SaveGunsData", "args": [{"ref": "Nope"}, false]}]})",
        R"({"steps": [{"expect": "frame", "eq": {"query": "Weapon.nope"}}]})",
        R"({"steps": [{"load": "Moon"}]})",
        R"({"http": {"https://a/": {"status": "200"}}})",
        R"({"fps": 0})",
        R"([1, 2])",
    };
    for (const char* c : cases) {
        Result r = run(c);
        EXPECT_EQ(r.code, 2) << c;
        EXPECT_TRUE(r.report.is_null()) << "nothing ran: " << c;
    }
}

}  // namespace
}  // namespace gw
