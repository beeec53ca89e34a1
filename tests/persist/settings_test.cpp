/*
 * Exercises Settings along its whole path: built-in defaults, TOML text or a file laid over them,
 * then JSON overrides merged on top, all read back through typed getters. Bad input is judged by
 * the message of the SettingsError it raises, so the fragments listed in the tables fix wording
 * that a change to Settings has to keep. Those checks go through settings_error, which turns the
 * throw into text, and expect_contains, which searches that text. Misuse by calling code is a
 * separate matter, expected to throw std::logic_error.
 */
#include "platform/persist/settings.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "persist/temp_dir.hpp"
#include "platform/persist/atomic_file.hpp"

namespace gw::persist {
namespace {

using nlohmann::json;

// The message of the SettingsError `f` throws; fails the test if it throws nothing.
template <class F>
std::string settings_error(F&& f) {
    // Only SettingsError is caught; another exception type escapes to GoogleTest, which fails the
    // test.
    try {
        f();
    } catch (const SettingsError& e) {
        return e.what();
    }
    // ADD_FAILURE records the failure without leaving the function, so a value must still be
    // returned and a table loop can go on to its next case.
    ADD_FAILURE() << "no SettingsError";
    return {};
}

// Looks for each part separately and without regard to order. EXPECT rather than ASSERT lets one
// run report every missing part together with the full message.
void expect_contains(const std::string& text, const std::vector<std::string>& parts) {
    for (const auto& part : parts) {
        EXPECT_NE(text.find(part), std::string::npos) << "'" << part << "' not in: " << text;
    }
}

TEST(Settings, BuiltInDefaults) {
    Settings s = Settings::defaults();
    EXPECT_EQ(s.get_string("app.identifier"), "com.gravewick.game");
    EXPECT_EQ(s.get_string("app.product_name"), "Gravewick");
    EXPECT_EQ(s.get_string("app.version"), "0.1.0");
    EXPECT_EQ(s.get_string("app.store_address"), "https://play.google.com");
    EXPECT_EQ(s.get_string("ui.locale"), "");
    EXPECT_EQ(s.get_number("net.timeout_seconds"), 10.0);
    EXPECT_EQ(s.get_string("net.probe_address"), "https://www.google.com/");
    EXPECT_TRUE(s.get_bool("ads.test_mode"));
    EXPECT_EQ(s.get_string("ads.settings_address"), "https://gravewick.example/ads/settings.json");
    // Zero stands for an automatic thread count, as the range message in the wrong-kind table
    // says.
    EXPECT_EQ(s.get_int("engine.threads"), 0);
}

// Accepts both ends of the range, 0 and 64; the neighbours -1 and 65 are refused in the wrong-kind
// table.
TEST(Settings, ThreadsTakeTheWholeRange) {
    for (int64_t n : {0, 1, 64}) {
        Settings s = Settings::from_toml_text("[engine]\nthreads = " + std::to_string(n), "t");
        EXPECT_EQ(s.get_int("engine.threads"), n);
    }
    Settings s = Settings::defaults();
    // The nested braces build {"engine": {"threads": 100}}, since nlohmann reads a list of pairs
    // that start with a string as an object. The refused value must leave the old one in place.
    EXPECT_THROW(s.merge_json_overrides({{"engine", {{"threads", 100}}}}), SettingsError);
    EXPECT_EQ(s.get_int("engine.threads"), 0);
}

TEST(Settings, FileValuesOverDefaults) {
    testing::TempDir dir;
    const auto file = dir.path() / "settings.toml";
    write_file_atomic(file, R"(
# deployer's file
[app]
identifier = "com.example.zombies"

[net]
timeout_seconds = 4  # a whole number where a number is expected

[ads]
test_mode = false
)");
    Settings s = Settings::load(file);
    EXPECT_EQ(s.get_string("app.identifier"), "com.example.zombies");
    // The TOML integer 4 is widened to a number. The reverse does not hold: threads = 2.0 is
    // refused further down.
    EXPECT_EQ(s.get_number("net.timeout_seconds"), 4.0);
    EXPECT_FALSE(s.get_bool("ads.test_mode"));
    // Keys the file leaves out keep their defaults.
    EXPECT_EQ(s.get_string("app.product_name"), "Gravewick");
    EXPECT_EQ(s.get_string("net.probe_address"), "https://www.google.com/");

    // Dotted and inline-table spellings mean the same thing in TOML.
    Settings t =
        Settings::from_toml_text("ui.locale = \"de_DE\"\nads = { test_mode = false }", "inline");
    EXPECT_EQ(t.get_string("ui.locale"), "de_DE");
    EXPECT_FALSE(t.get_bool("ads.test_mode"));
}

// An absent file must not quietly fall back to the defaults, and the message has to carry the
// path.
TEST(Settings, MissingFileIsAnError) {
    testing::TempDir dir;
    const auto file = dir.path() / "absent.toml";
    expect_contains(settings_error([&] { Settings::load(file); }), {file.string()});
    // A folder exists but cannot be read as a file, so a plain existence check would not catch
    // this.
    expect_contains(settings_error([&] { Settings::load(dir.path()); }), {dir.path().string()});
}

TEST(Settings, SyntaxErrorNamesFileLineAndColumn) {
    testing::TempDir dir;
    const auto file = dir.path() / "broken.toml";
    // In the third line, version = = "1", the second equals sign is the 11th character, which is
    // the position the message must give.
    write_file_atomic(file, "[app]\nidentifier = \"ok\"\nversion = = \"1\"\n");
    expect_contains(settings_error([&] { Settings::load(file); }),
                    {file.string(), "line 3", "column 11"});
}

TEST(Settings, WrongKindNamesKeyAndExpectedKind) {
    struct Case {
        const char* toml;
        std::vector<std::string> parts;
    };
    // Rows cover wrong scalar kinds, tables where a value belongs and the reverse, then values out
    // of range. The nan row matters because NaN compares false with everything: a test for "not
    // above 0" written as value <= 0 would let it through. Line numbers count within the row's own
    // text.
    const Case cases[] = {
        {"[net]\ntimeout_seconds = \"ten\"",
         {"'net.timeout_seconds'", "must be a number", "found a string", "line 2"}},
        {"[ads]\ntest_mode = 1", {"'ads.test_mode'", "must be a boolean", "found an integer"}},
        {"[app]\nidentifier = 5", {"'app.identifier'", "must be a string"}},
        {"[app]\nversion = 0.1", {"'app.version'", "must be a string", "found a number"}},
        {"[ui]\nlocale = [\"de\"]", {"'ui.locale'", "must be a string", "found an array"}},
        {"[app]\nversion = 2024-01-01", {"'app.version'", "found a date"}},
        {"app = \"x\"", {"'app'", "must be a table", "found a string"}},
        {"[net.timeout_seconds]\nx = 1", {"'net.timeout_seconds'", "must be a number"}},
        {"[app.identifier.deeper]", {"'app.identifier'", "must be a string", "found a table"}},
        {"[net]\ntimeout_seconds = -1", {"'net.timeout_seconds'", "above 0", "line 2"}},
        {"[net]\ntimeout_seconds = 0.0", {"'net.timeout_seconds'", "above 0"}},
        {"[net]\ntimeout_seconds = nan", {"'net.timeout_seconds'", "above 0"}},
        {"[nav]\nstuck_seconds = 0", {"'nav.stuck_seconds'", "seconds above 0", "line 2"}},
        {"[nav]\nprogress_metres = -0.5", {"'nav.progress_metres'", "distance above 0"}},
        {"[nav]\narrival_metres = 0.0", {"'nav.arrival_metres'", "distance above 0"}},
        {"[nav]\nsearch_metres = inf", {"'nav.search_metres'", "distance above 0"}},
        {"[nav]\nwatchdog = 1", {"'nav.watchdog'", "must be a boolean", "found an integer"}},
        {"[engine]\nthreads = -1", {"'engine.threads'", "from 0 (automatic) to 64", "line 2"}},
        {"[engine]\nthreads = 65", {"'engine.threads'", "to 64", "found 65"}},
        {"[engine]\nthreads = 2.0", {"'engine.threads'", "must be an integer", "found a number"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toml);
        auto parts = c.parts;
        // Every message must also name its source, so that part is added here once instead of in
        // each row.
        parts.push_back("deploy.toml");
        expect_contains(settings_error([&] { Settings::from_toml_text(c.toml, "deploy.toml"); }),
                        parts);
    }
}

TEST(Settings, UnknownKeyIsNamed) {
    struct Case {
        const char* toml;
        const char* key;
    };
    const Case cases[] = {
        {"[net]\ntimout_seconds = 1.0", "'net.timout_seconds'"},
        {"debug = true", "'debug'"},
        {"[audio]\nvolume = 0.5", "'audio'"},
        {"[app.extra]\nx = 1", "'app.extra'"},
        // A quoted key with a dot is one odd name, not a path.
        {"\"net.timeout_seconds\" = 1.0", "net.timeout_seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toml);
        expect_contains(settings_error([&] { Settings::from_toml_text(c.toml, "deploy.toml"); }),
                        {"deploy.toml", c.key});
    }
    // The loop looks only for the key; this checks the full phrase once.
    expect_contains(settings_error([] { Settings::from_toml_text("[net]\nnope = 1", "x"); }),
                    {"unknown setting 'net.nope'"});
}

TEST(Settings, JsonOverridesUseTheSameShapeAndChecks) {
    Settings s = Settings::from_toml_text("[app]\nversion = \"0.2.0\"", "deploy.toml");
    s.merge_json_overrides(json::parse(R"({
        "app": {"identifier": "com.example.test"},
        "net": {"timeout_seconds": 2},
        "ads": {"test_mode": false}
    })"));
    EXPECT_EQ(s.get_string("app.identifier"), "com.example.test");
    // The overrides do not mention the version, so the value from the TOML layer survives the
    // merge.
    EXPECT_EQ(s.get_string("app.version"), "0.2.0");
    EXPECT_EQ(s.get_number("net.timeout_seconds"), 2.0);
    EXPECT_FALSE(s.get_bool("ads.test_mode"));

    struct Case {
        const char* json;
        std::vector<std::string> parts;
    };
    // A JSON null counts as a wrong kind, not as a request to unset the key, and a dotted key is
    // not split into a path.
    const Case cases[] = {
        {R"({"net": {"timeout_seconds": "ten"}})",
         {"JSON overrides", "'net.timeout_seconds'", "must be a number", "found a string"}},
        {R"({"ads": {"test_mode": null}})", {"'ads.test_mode'", "must be a boolean", "found null"}},
        {R"({"ads": {"test_mode": [true]}})", {"'ads.test_mode'", "found an array"}},
        {R"({"app": "x"})", {"'app'", "must be a table"}},
        {R"({"net": {"timeout": 1}})", {"unknown setting 'net.timeout'"}},
        {R"({"net.timeout_seconds": 1})", {"net.timeout_seconds"}},
        {R"([1, 2])", {"JSON overrides", "must be an object"}},
        // A valid key first: the whole merge is refused, not half of it.
        {R"({"app": {"identifier": "half"}, "ui": {"locale": 1}})", {"'ui.locale'"}},
    };
    // All rows merge into the same object, so anything a refused merge left behind would show in
    // the checks after the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        expect_contains(settings_error([&] { s.merge_json_overrides(json::parse(c.json)); }),
                        c.parts);
    }
    EXPECT_EQ(s.get_string("app.identifier"), "com.example.test");
    EXPECT_EQ(s.get_number("net.timeout_seconds"), 2.0);
}

TEST(Settings, GetOfUnknownKeyOrWrongKindIsAProgrammingError) {
    Settings s = Settings::defaults();
    EXPECT_TRUE(s.has("net.timeout_seconds"));
    // Only a setting itself counts as present; the table that holds it does not.
    EXPECT_FALSE(s.has("net"));
    EXPECT_FALSE(s.has("net.nope"));
    EXPECT_THROW(s.get_string("net.nope"), std::logic_error);
    EXPECT_THROW(s.get_string("net"), std::logic_error);
    EXPECT_THROW(s.get_number("app.identifier"), std::logic_error);
    // The default timeout of 10.0 is whole, yet get_int refuses it: the setting's kind decides,
    // not its current value.
    EXPECT_THROW(s.get_int("net.timeout_seconds"), std::logic_error);
    EXPECT_THROW(s.get_bool("ui.locale"), std::logic_error);
}

}  // namespace
}  // namespace gw::persist
