/*
 * Feeds JSON scenario texts to run_scenario and checks the exit code and the JSON report it leaves
 * behind. Each text goes through run, which writes it to a scratch folder, executes it and parses
 * the report if one was written. The tests rely on three outcomes: 0 when the steps hold, 1 when a
 * step failed but the run went on, and 2 when the text is refused before a frame runs, which
 * leaves no report. Failures carry zero-based step numbers, so adding or removing a step in a text
 * shifts the numbers expected below it. The Gauge, Pin and Dial types exist only for these tests
 * and reach the runner through its extra_types hook.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>

#include "platform/data/registry.hpp"
#include "platform/persist/atomic_file.hpp"
#include "scenario.hpp"
#include "support/scratch_dir.hpp"

namespace gw {
namespace {

namespace fs = std::filesystem;

// Runs a scenario text against the game's assets; returns the exit code and the report.
struct Result {
    int code;
    // Stays null when the run wrote no report file, which is how a refused scenario is told from
    // one that ran and failed.
    Json report;
};

// `assets`: the game's own, or the runner's small fixture (a stable armory scene).
const char* const kArmory = GW_RUNNER_ASSETS;

// The Gauges scene's own types: a gauge holding references in lists and records, and the dials
// it points at; its read-only properties, one of which can be made to throw.
struct Dial : Component {
    int value = 0;
    static void reflect(TypeBuilder<Dial>& t) { t.field("value", &Dial::value, "a reading"); }
};

// A plain record rather than a component: it lives inside a Gauge by value and is registered with
// reflect_record, so queries step through it by member name.
struct Pin {
    std::string label;
    Ref<Object> where;
    Ref<Dial> dial;
    static void reflect(TypeBuilder<Pin>& t) {
        t.field("label", &Pin::label, "a label")
            .field("where", &Pin::where, "an object")
            .field("dial", &Pin::dial, "a dial");
    }
};

struct Gauge : Component {
    std::vector<Ref<Object>> marks;
    std::vector<Ref<Dial>> dials;
    Pin pin;
    std::vector<Pin> pins;
    bool cracked = false;
    // Counts the marks whose reference is set. The Gauges scene lists A, nothing and B, so the
    // value read in the tests is 2 out of 3 entries.
    int reading() const {
        return static_cast<int>(std::count_if(marks.begin(), marks.end(),
                                              [](const Ref<Object>& m) { return m.valid(); }));
    }
    // Throws only while cracked is set, so a scenario can switch the failure on halfway through a
    // run. The normal value 0.5 is exact in binary, which lets the steps compare it with eq
    // instead of a tolerance.
    float fragile() const {
        if (cracked) throw std::runtime_error("the glass is cracked");
        return 0.5f;
    }
    // The two properties have a getter and no setter, so a scenario may read them but a step that
    // sets one is refused. The flag cracked goes in through state instead of field and can still
    // be set by a step.
    static void reflect(TypeBuilder<Gauge>& t) {
        t.field("marks", &Gauge::marks, "objects")
            .field("dials", &Gauge::dials, "components")
            .field("pin", &Gauge::pin, "a record holding references")
            .field("pins", &Gauge::pins, "records holding references")
            .state("cracked", &Gauge::cracked, "makes fragile throw")
            .property("reading", &Gauge::reading, "marks that are set")
            .property("fragile", &Gauge::fragile, "throws when cracked");
    }
};

// Handed both to run and to the ScenarioChecker below, so the two know the same type names and can
// be expected to agree on a text.
void register_gauges(TypeRegistry& r) {
    r.reflect_component<Dial>("Dial");
    r.reflect_record<Pin>("Pin");
    r.reflect_component<Gauge>("Gauge");
}

// The scratch folder is local to the call, so the report has to be parsed into the result before
// returning. The default assets are the game's own; tests that depend on exact values pass kArmory
// instead.
Result run(const std::string& text, const char* assets = GW_ASSETS_DIR) {
    test::ScratchDir scratch("gw-runner");
    const fs::path& dir = scratch.path();
    persist::write_file_atomic(dir / "s.json", text);
    ScenarioOptions o;
    o.file = dir / "s.json";
    o.report = dir / "report.json";
    o.assets_dir = assets;
    o.quiet = true;
    o.extra_types = register_gauges;
    // The report starts as null and is replaced only if the file exists, so exit code 2 leaves it
    // null without raising here. Callers should check for that before they index into it.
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
    // Steps 1 and 3 fail while step 2 between them passes, which shows that a failed expectation
    // does not stop the run. Step 0 is the frames step, so the first expectation is number 1.
    ASSERT_EQ(r.report["failures"].size(), 2u);
    EXPECT_EQ(r.report["failures"][0]["step"], 1);
    EXPECT_EQ(r.report["failures"][0]["want"], 501);
    EXPECT_EQ(r.report["failures"][0]["got"], 500);
    EXPECT_EQ(r.report["failures"][1]["step"], 3);
    EXPECT_EQ(r.report["frames"], 2);
    EXPECT_EQ(r.report["scene"], "Armory");
    // The report queries are answered although steps failed. They use three forms: a member of a
    // component, a count of live components, and a component picked by its object's name after the
    // hash sign.
    EXPECT_EQ(r.report["queries"]["count:SelectinSave"], 1);
    EXPECT_EQ(r.report["queries"]["Weapon#Pistol.path"], "/Player/WeaponHolder/Pistol");
}

TEST(Runner, SetWalksIntoRecordsAndReferencesAndUntilWaits) {
    // Nothing advances time before the first until, so the timing can be worked out by hand.
    // Waiting for frame 30 takes 0.5 s of game time, and the wait for frame 10000 gives up after
    // its own 0.5 s, so the last step reads 1.0 s. Adding a frames step earlier would upset both
    // the frame and the time checks.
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
    // Only the until that runs out of time counts as a failure. The time check after it still runs
    // and passes, so a timed-out wait consumes exactly its max and no more.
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
        {"call": "SelectinSave.LoadDataFromFile", "args": [7]},
        {"expect": "log.level", "eq": ["error"]}
    ]})",
                   kArmory);
    // Two kinds of trouble are kept apart. The exception inside SaveGunsData goes to the log and
    // its step passes, while the argument 7 is refused before the call and fails its step. The
    // last step confirms this: the log still holds just the one error.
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
    // A tap that cannot land counts as a failed step, so a scenario cannot pass by pressing
    // something the player would not see.
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.report["failures"].size(), 1u);
    EXPECT_EQ(r.report["failures"][0]["message"], "the object is not active in the hierarchy");
}

TEST(Runner, InvalidFilesRunNothing) {
    // Each text breaks one rule, such as an unknown query, a negative count, a missing comparison,
    // an unknown scene or a root that is not an object. The two money values test integer limits:
    // 9223372036854775808 is one above the largest signed 64-bit number, so it must be refused
    // rather than wrapped to a negative one.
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
        R"({"prefs": {"money": 18446744073709551615}})",
        R"({"prefs": {"money": {"int": 9223372036854775808}}})",
        R"([1, 2])",
    };
    // The checker on its own judges a text as the run does, and a refusal names the file.
    const ScenarioChecker checker(GW_ASSETS_DIR, register_gauges);
    for (const char* c : cases) {
        // Runs with the default assets, the same folder the checker was built on; with different
        // assets the two could disagree about which scenes exist.
        Result r = run(c);
        EXPECT_EQ(r.code, 2) << c;
        EXPECT_TRUE(r.report.is_null()) << "nothing ran: " << c;
        auto why = checker.check(c, "s.json");
        ASSERT_TRUE(why) << c;
        // Searching backwards from position 0 can match only at the start, so this demands that
        // the message begin with the file name.
        EXPECT_EQ(why->rfind("s.json", 0), 0u) << *why;
    }
    // The counterpart to the refusals: a valid text yields no message at all, so the checker is
    // not simply rejecting everything.
    EXPECT_EQ(checker.check(R"({"start": "HomeScreen", "steps": [{"frames": 1},
        {"expect": "scene", "eq": "HomeScreen"}]})",
                            "s.json"),
              std::nullopt);
}

TEST(Runner, WalksGoOnThroughReferencesInListsAndRecords) {
    struct Case {
        const char* query;
        Json want;               // what the query reads
        const char* error = "";  // or the message of the failure
    };
    // The position of a case in this table is also its step number, so cases can be added anywhere
    // without renumbering. Cases with an error text walk on from an empty reference. Their wanted
    // value is null, yet they must fail: a broken walk is an error and does not count as reading
    // null.
    const Case cases[] = {
        {"Gauge.marks.0", "/Rack/A"},
        {"Gauge.marks", Json::array({"/Rack/A", nullptr, "/Rack/B"})},
        {"Gauge.marks.0.name", "A"},
        {"Gauge.marks.2.Dial.value", 2},
        {"Gauge.marks.1.name", nullptr, "'name' of null"},
        {"Gauge.dials.1", "/Rack/B#Dial"},
        {"Gauge.dials.1.value", 2},
        {"Gauge.dials.0.activeSelf", true},
        {"Gauge.pin", Json{{"label", "left"}, {"where", "/Rack/A"}, {"dial", "/Rack/A#Dial"}}},
        {"Gauge.pin.where.localScale", Json::array({1, 1, 1})},
        {"Gauge.pin.dial.value", 1},
        {"Gauge.pins.0.where.Dial.value", 2},
        {"Gauge.pins.1.dial.value", nullptr, "'value' of null"},
        {"all:Gauge.dials.1.value", Json::array({2})},
        {"Gauge.reading", 2},
    };
    Json steps = Json::array();
    for (const Case& c : cases)
        steps.push_back({{"expect", c.query}, {"eq", c.want}});
    Result r = run(Json{{"start", "Gauges"}, {"steps", steps}}.dump(), kArmory);
    // Keyed by step so that each case can look up its own failure. A case without an entry passed,
    // and the loop below checks both directions.
    std::map<int, Json> failed;
    for (auto& f : r.report["failures"])
        failed[f["step"].get<int>()] = f;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        if (!*c.error) {
            EXPECT_FALSE(failed.count(static_cast<int>(i))) << c.query << ": " << failed[i].dump();
            continue;
        }
        ASSERT_TRUE(failed.count(static_cast<int>(i))) << c.query;
        EXPECT_EQ(failed[i]["message"], c.error) << c.query;
        EXPECT_EQ(failed[i]["want"], c.want) << c.query;
    }
}

TEST(Runner, SetTapAndAimAtGoThroughReferencesToo) {
    // Relies on the scene's wiring: marks 0 and 2 are A and B, mark 1 is empty, and so is the
    // where of pin 1. Switching off A through mark 0 leaves only B's Dial to count, hence the
    // expected 1. Setting the pin's label must leave its dial reference as it was, which step 3
    // checks.
    Result r = run(R"({"start": "Gauges", "steps": [
        {"set": "Gauge.dials.1.value", "value": 5},
        {"expect": "/Rack/B#Dial.value", "eq": 5},
        {"set": "Gauge.pin.label", "value": "moved"},
        {"expect": "Gauge.pin.dial", "eq": "/Rack/A#Dial"},
        {"expect": "Gauge.pin.label", "eq": "moved"},
        {"set": "Gauge.marks.0.activeSelf", "value": false},
        {"expect": "count:Dial", "eq": 1},
        {"set": "Gauge.marks.1.activeSelf", "value": true},
        {"tap": "Gauge.marks.2"},
        {"aim_at": "Gauge.pins.1.where"}
    ]})",
                   kArmory);
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.report["failures"].size(), 3u) << r.report["failures"].dump();
    EXPECT_EQ(r.report["failures"][0]["step"], 7);
    EXPECT_EQ(r.report["failures"][0]["message"], "'activeSelf' of null");
    // The tap reached the object: it is refused for want of a button, not of an object.
    EXPECT_EQ(r.report["failures"][1]["step"], 8);
    EXPECT_EQ(r.report["failures"][1]["message"].get<std::string>().find("yields no object"),
              std::string::npos);
    EXPECT_EQ(r.report["failures"][2]["step"], 9);
    EXPECT_EQ(r.report["failures"][2]["message"], "'Gauge.pins.1.where' yields no object");
}

TEST(Runner, PropertiesReadLikeFieldsAndAThrowingGetterFailsOnlyItsStep) {
    // The first until has a max of 0 and still passes, so the condition is tested before any
    // waiting. Once cracked is set, both the expect and the until on the same property fail, and
    // the two steps after them still run.
    Result r = run(R"({"start": "Gauges", "steps": [
        {"until": "Gauge.fragile", "eq": 0.5, "max": 0},
        {"set": "Gauge.cracked", "value": true},
        {"expect": "Gauge.fragile", "eq": 0.5},
        {"until": "Gauge.fragile", "eq": 0.5, "max": 0.1},
        {"set": "Gauge.pin.label", "value": "still runs"},
        {"expect": "Gauge.pin.label", "eq": "still runs"}
    ], "report": ["Gauge.fragile", "Gauge.reading"]})",
                   kArmory);
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.report["failures"].size(), 2u) << r.report["failures"].dump();
    const Json& f = r.report["failures"][0];
    EXPECT_EQ(f["step"], 2);
    EXPECT_EQ(f["want"], 0.5);
    EXPECT_EQ(f["message"], "'fragile' threw: the glass is cracked");
    EXPECT_EQ(r.report["failures"][1]["step"], 3);
    // The until reports the thrown message as the value it got, with an error prefix, while the
    // expect above puts it in message. The report query wraps it in an object with an error
    // member.
    EXPECT_EQ(r.report["failures"][1]["got"], "error: 'fragile' threw: the glass is cracked");
    EXPECT_EQ(r.report["queries"]["Gauge.fragile"]["error"],
              "'fragile' threw: the glass is cracked");
    EXPECT_EQ(r.report["queries"]["Gauge.reading"], 2);

    // Before the first frame: a property is a known name, and setting one is refused by name.
    EXPECT_EQ(
        run(R"({"start": "Gauges", "steps": [{"expect": "Gauge.readin", "eq": 1}]})", kArmory).code,
        2);
    EXPECT_EQ(
        run(R"({"start": "Gauges", "steps": [{"set": "Gauge.reading", "value": 1}]})", kArmory)
            .code,
        2);
}

TEST(Runner, AFailedQueryStillReportsWhatWasWanted) {
    // The failing query stands on the left in step 0 and on the wanted side in step 1. In the
    // second case the report repeats the query object as written, since there is no value to put
    // in its place.
    Result r = run(R"({"start": "Armory", "steps": [
        {"expect": "Weapon[9].ammo", "ge": 3},
        {"expect": "frame", "eq": {"query": "Weapon[9].ammo"}}
    ]})",
                   kArmory);
    ASSERT_EQ(r.report["failures"].size(), 2u);
    EXPECT_EQ(r.report["failures"][0]["want"], 3);
    EXPECT_EQ(r.report["failures"][0]["message"], "no live Weapon[9]");
    EXPECT_EQ(r.report["failures"][1]["want"], (Json{{"query", "Weapon[9].ammo"}}));
}

TEST(Runner, SceneTimeRestartsOnALoadAndSmoothDeltaFollowsTheFixedStep) {
    // At 50 fps a frame lasts 0.02 s, so 25 frames give 0.5 s of scene time. After the load, 5
    // more frames give 0.1 s in the new scene while total time reads 0.6 s, so the load itself
    // adds no time. Tolerances are needed because 0.02 is not exact in binary.
    Result r = run(R"({"start": "Armory", "fps": 50, "steps": [
        {"frames": 25},
        {"expect": "sceneTime", "approx": 0.5, "tol": 1e-6},
        {"expect": "smoothDelta", "approx": 0.02, "tol": 1e-6},
        {"load": "Gauges"},
        {"frames": 5},
        {"expect": "sceneTime", "approx": 0.1, "tol": 1e-6},
        {"expect": "time", "approx": 0.6, "tol": 1e-6}
    ]})",
                   kArmory);
    EXPECT_EQ(r.code, 0) << r.report["failures"].dump();
}

}  // namespace
}  // namespace gw
