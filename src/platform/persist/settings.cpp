// Settings: built-in defaults as TOML text, strict merging of TOML and JSON sources over them.
#include "platform/persist/settings.hpp"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
// Debian's toml++ 3.3 ships toml.h; later releases name it toml.hpp.
#if __has_include(<toml++/toml.hpp>)
#include <toml++/toml.hpp>
#else
#include <toml++/toml.h>
#endif

#include "platform/persist/atomic_file.hpp"

namespace gw::persist {

namespace {

// Every setting there is, with its kind and default. A deployer's file may override any of
// them and may add nothing.
constexpr std::string_view kDefaultsToml = R"toml(
[app]
identifier = "com.gravewick.game"
product_name = "Gravewick"
version = "0.1.0"
store_address = "https://play.google.com"

[engine]
# Threads that share the frame's per-agent work (the navigation crowd): 0 picks one fewer than
# the machine's cores, at most 8; 1 keeps everything on the main thread. The game plays the same
# with any number.
threads = 0

[ui]
# Empty: taken from the environment (LC_ALL, then LC_NUMERIC, then LANG).
locale = ""

[play]
# A shot that would miss every live target but passes within the cone of one goes to it.
aim_assist = true
aim_assist_cone_degrees = 3.0

[net]
timeout_seconds = 10.0
probe_address = "https://www.google.com/"

[nav]
# The stuck-agent watchdog: re-plan after stuck_seconds without progress_metres of progress,
# put the agent back on the mesh (searching search_metres around it) after as long again.
watchdog = true
stuck_seconds = 3.0
progress_metres = 0.5
arrival_metres = 0.5
search_metres = 3.0

[ads]
test_mode = true
settings_address = "https://gravewick.example/ads/settings.json"
# Empty: the mediator keeps the value its scene gives.
lumeo_id = ""
lumeo_rewarded_placement = ""
lumeo_banner_placement = ""

[ads.ids]
name = ""
app_id = ""
banner_id = ""
interstitial_id = ""
rewarded_video_id = ""

# The simulated ad networks of the front ends and the bot (elsewhere nothing fills).
[ads.sim]
# The connectivity probe is answered (the simulated networks need no real network).
online = true

[ads.sim.FB.rewardedVideo]
fill = true
latency = 1.0
error = "No fill"
impression = 0.5
watch = 5.0
end = ""
click = false

[ads.sim.FB.interstitial]
fill = true
latency = 1.0
error = "No fill"
impression = 0.5
watch = 5.0
end = ""
click = false

[ads.sim.FB.banner]
fill = true
latency = 1.0
error = "No fill"
impression = 0.5
watch = 5.0
end = ""
click = false

[ads.sim.Lumeo.video]
placement = "rewardedVideo"
fill = true
latency = 1.0
error = "No fill"
impression = 0.5
watch = 5.0
end = ""
click = false

[ads.sim.Lumeo.default]
fill = true
latency = 1.0
error = "No fill"
impression = 0.5
watch = 5.0
end = ""
click = false

[ads.sim.Lumeo.banner]
fill = true
latency = 1.0
error = "No fill"
impression = 0.5
watch = 5.0
end = ""
click = false

[comfort]
# The view's comfort defaults; a player's own choices (progress-store keys) come first.
head_bob = 1.0
camera_roll = 1.0
landing_dip = 1.0
look_sensitivity = 1.0
aim_sensitivity = 1.0
invert_y = false
field_of_view = 60.0
)toml";

using Value = std::variant<std::string, double, int64_t, bool>;
using Values = std::map<std::string, Value, std::less<>>;

// Number settings that only make sense above 0, with what they are.
struct PositiveNumber {
    // The full dotted path as flatten_defaults spells it, such as "net.timeout_seconds"; a
    // misspelt one here matches nothing, and the check silently does not run.
    std::string_view key;
    // Completes "must be ..." in the error text, so it is a noun phrase without a full stop.
    std::string_view what;
};
// Read by Merger::set only, so the built-in values, which flatten_defaults puts straight into the
// map, do not pass through this table.
constexpr PositiveNumber kPositiveNumbers[] = {
    {"net.timeout_seconds", "a number of seconds above 0"},
    // At 0 the watchdog would step in every frame, or hold an agent that has arrived as stuck.
    {"nav.stuck_seconds", "a number of seconds above 0"},
    {"nav.progress_metres", "a distance above 0"},
    {"nav.arrival_metres", "a distance above 0"},
    {"nav.search_metres", "a distance above 0"},
};

// Integer settings with a range, with what they are.
struct IntegerRange {
    std::string_view key;
    // Both ends are allowed: with 0 and 64, a source may set 64 but 65 is refused.
    int64_t min, max;
    std::string_view what;
};
constexpr IntegerRange kIntegerRanges[] = {
    {"engine.threads", 0, 64, "a whole number from 0 (automatic) to 64"},
};

// Indexed like Value's alternatives.
constexpr const char* kKindNames[] = {"a string", "a number", "an integer", "a boolean"};

// The empty prefix stands for the root, which keeps top-level names free of a leading dot: "" and
// "net" give "net", then "net" and "timeout_seconds" give "net.timeout_seconds".
std::string join(const std::string& prefix, std::string_view name) {
    return prefix.empty() ? std::string(name) : prefix + "." + std::string(name);
}

std::string toml_where(const toml::node& node) {
    const auto& begin = node.source().begin;
    if (begin.line == 0) return {};
    return " (line " + std::to_string(begin.line) + ", column " + std::to_string(begin.column) +
           ")";
}

// Applies one source's values onto `out`, whose keys are the known settings.
class Merger {
  public:
    // Keeps a view of the name and a reference to the map, so both must outlive the Merger. Values
    // are written as they are met: a throw halfway leaves the earlier ones in `out`, which is why
    // callers pass a map they can discard.
    Merger(std::string_view origin, Values& out) : origin_(origin), out_(out) {}

    // Accepts a group ("net") the source opens; throws unless `key` is one.
    void enter_group(const std::string& key, std::string_view where) const {
        if (is_group(key)) return;
        reject(key, "a table", where);
    }

    // Replaces the value of an existing setting and never adds a key. The kind of the value
    // already in the map decides what is accepted, so the kinds of the defaults act as the schema.
    void set(const std::string& key, Value value, std::string_view where) const {
        auto it = key_of_setting(key);
        // Reached for an unknown name and also for a group given a plain value: `net = 5` ends as
        // "must be a table, found an integer".
        if (it == out_.end()) reject(key, kKindNames[value.index()], where);
        // Lets a source write 10 where the default is 10.0. It has to come before the check for
        // positive numbers, which looks only at doubles: an integer 0 for net.timeout_seconds
        // becomes 0.0 here and is then refused.
        if (std::holds_alternative<int64_t>(value) && std::holds_alternative<double>(it->second))
            value = static_cast<double>(std::get<int64_t>(value));
        // The finite test matters because TOML can spell inf and nan: inf would pass a plain
        // comparison with 0.
        if (const double* d = std::get_if<double>(&value))
            for (const PositiveNumber& p : kPositiveNumbers)
                if (p.key == key && !(std::isfinite(*d) && *d > 0))
                    throw SettingsError(std::string(origin_) + ": setting '" + key + "' must be " +
                                        std::string(p.what) + ", found " + std::to_string(*d) +
                                        std::string(where));
        // Sees only values still held as integers. A 4.0 for engine.threads skips this check and
        // is refused below for its kind, "must be an integer, found a number".
        if (const int64_t* i = std::get_if<int64_t>(&value))
            for (const IntegerRange& r : kIntegerRanges)
                if (r.key == key && (*i < r.min || *i > r.max))
                    throw SettingsError(std::string(origin_) + ": setting '" + key + "' must be " +
                                        std::string(r.what) + ", found " + std::to_string(*i) +
                                        std::string(where));
        // Equal indexes mean equal kinds, because both sides are the same variant type.
        if (it->second.index() == value.index()) {
            it->second = std::move(value);
        } else if (std::holds_alternative<double>(it->second) &&
                   std::holds_alternative<int64_t>(value)) {
            it->second = static_cast<double>(std::get<int64_t>(value));
        } else {
            reject(key, kKindNames[value.index()], where);
        }
    }

    // Throws the right error for `key` holding a value of kind `found`.
    [[noreturn]] void reject(const std::string& key, std::string_view found,
                             std::string_view where) const {
        // What the key is known as decides the message: a setting names its kind, a group is "a
        // table", and a key that is neither is reported as unknown, in which case `found` is not
        // used.
        std::string expected;
        if (auto it = key_of_setting(key); it != out_.end()) {
            expected = kKindNames[it->second.index()];
        } else if (is_group(key)) {
            expected = "a table";
        } else {
            throw SettingsError(std::string(origin_) + ": unknown setting '" + key + "'" +
                                std::string(where));
        }
        throw SettingsError(std::string(origin_) + ": setting '" + key + "' must be " + expected +
                            ", found " + std::string(found) + std::string(where));
    }

  private:
    // Hands out a mutable iterator from a const method: `out_` is a reference, and const on the
    // Merger does not extend to the map behind it. That is how a `const Merger&` can still write
    // settings.
    Values::iterator key_of_setting(const std::string& key) const { return out_.find(key); }

    bool is_group(const std::string& key) const {
        // The map is sorted, so the first key not below "net." is a member of the group if there
        // is one. The dot keeps whole names apart: without it "ad" would pass as a group because
        // of "ads.test_mode".
        const std::string prefix = key + ".";
        auto it = out_.lower_bound(prefix);
        return it != out_.end() && it->first.starts_with(prefix);
    }

    std::string_view origin_;
    Values& out_;
};

// A quoted TOML key or a JSON key may contain a dot; treat it as the unknown name it is
// rather than as a path, which would quietly accept {"net.timeout_seconds": 1}.
std::string child_key(const Merger& merger, const std::string& prefix, std::string_view name,
                      std::string_view where) {
    // The quotes added around a bad name make sure it matches no setting or group, so reject
    // always takes its unknown-setting path here and "a value" never reaches the message.
    std::string key = join(prefix, name);
    if (name.empty() || name.find('.') != std::string_view::npos) {
        merger.reject("\"" + key + "\"", "a value", where);
    }
    return key;
}

// Walks the table depth first, carrying the dotted path in `prefix`; the root call passes "".
// Tables recurse, and scalars go to Merger::set, which does the checking.
void apply_toml(const toml::table& table, const std::string& prefix, const Merger& merger) {
    for (auto&& [name, node] : table) {
        const std::string where = toml_where(node);
        const std::string key = child_key(merger, prefix, name.str(), where);
        switch (node.type()) {
            case toml::node_type::table:
                // Checked before descending, so an unknown table is refused even when it is empty
                // and has no key of its own to trip over.
                merger.enter_group(key, where);
                apply_toml(*node.as_table(), key, merger);
                break;
            case toml::node_type::string:
                merger.set(key, node.as_string()->get(), where);
                break;
            case toml::node_type::floating_point:
                merger.set(key, node.as_floating_point()->get(), where);
                break;
            case toml::node_type::integer:
                merger.set(key, node.as_integer()->get(), where);
                break;
            case toml::node_type::boolean:
                merger.set(key, node.as_boolean()->get(), where);
                break;
            case toml::node_type::array:
                // No break is needed: reject is [[noreturn]].
                merger.reject(key, "an array", where);
            default:
                merger.reject(key, "a date or time", where);
        }
    }
}

// The JSON twin of apply_toml. Positions are passed as "" because a parsed JSON value carries
// none. `object` must be a JSON object, which the caller checks at the root and the switch ensures
// for nested ones.
void apply_json(const nlohmann::json& object, const std::string& prefix, const Merger& merger) {
    for (const auto& item : object.items()) {
        const std::string key = child_key(merger, prefix, item.key(), "");
        const nlohmann::json& v = item.value();
        switch (v.type()) {
            case nlohmann::json::value_t::object:
                merger.enter_group(key, "");
                apply_json(v, key, merger);
                break;
            case nlohmann::json::value_t::string:
                merger.set(key, v.get<std::string>(), "");
                break;
            case nlohmann::json::value_t::number_float:
                merger.set(key, v.get<double>(), "");
                break;
            case nlohmann::json::value_t::number_integer:
                merger.set(key, v.get<int64_t>(), "");
                break;
            case nlohmann::json::value_t::number_unsigned:
                // nlohmann stores non-negative integers it parses as unsigned, so ordinary values
                // like 5 come this way too. One above the int64_t maximum would turn negative in
                // the conversion: 9223372036854775808 would become -9223372036854775808.
                if (v.get<uint64_t>() >
                    static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                    merger.reject(key, "an integer out of range", "");
                }
                merger.set(key, v.get<int64_t>(), "");
                break;
            case nlohmann::json::value_t::boolean:
                merger.set(key, v.get<bool>(), "");
                break;
            case nlohmann::json::value_t::array:
                merger.reject(key, "an array", "");
            case nlohmann::json::value_t::null:
                // A null is an error, not a way to return a setting to its default.
                merger.reject(key, "null", "");
            default:
                merger.reject(key, "binary data", "");
        }
    }
}

// Turns nested tables into one flat map, so `fill` under [ads.sim.FB.banner] becomes
// "ads.sim.FB.banner.fill". Groups get no entry of their own and exist only through their members.
// The way a default is written fixes its kind for good: 3.0 makes a number setting, 3 an integer
// one.
void flatten_defaults(const toml::table& table, const std::string& prefix, Values& out) {
    for (auto&& [name, node] : table) {
        const std::string key = join(prefix, name.str());
        if (auto* sub = node.as_table()) {
            flatten_defaults(*sub, key, out);
        } else if (auto* s = node.as_string()) {
            out.emplace(key, s->get());
        } else if (auto* d = node.as_floating_point()) {
            out.emplace(key, d->get());
        } else if (auto* i = node.as_integer()) {
            out.emplace(key, i->get());
        } else if (auto* b = node.as_boolean()) {
            out.emplace(key, b->get());
        } else {
            // A logic_error rather than a SettingsError, since the text is compiled in and no user
            // file can cause this.
            throw std::logic_error("built-in setting '" + key + "' has an unsupported kind");
        }
    }
}

// Parsed on the first call and shared afterwards; initialization of a local static is thread-safe.
// Callers that change values must work on a copy.
const Values& builtin_values() {
    static const Values values = [] {
        Values out;
        flatten_defaults(toml::parse(kDefaultsToml, std::string_view("built-in settings")), "",
                         out);
        return out;
    }();
    return values;
}

}  // namespace

Settings Settings::defaults() {
    return Settings(builtin_values());
}

Settings Settings::load(const std::filesystem::path& file) {
    std::optional<std::string> text;
    try {
        // A read failure and a missing file arrive differently, as an exception and as an empty
        // optional. Both leave here as SettingsError, with different messages.
        text = read_file(file);
    } catch (const FileError& e) {
        throw SettingsError(std::string("cannot read settings file ") + e.what());
    }
    if (!text) throw SettingsError("settings file '" + file.string() + "' does not exist");
    return from_toml_text(*text, file.string());
}

Settings Settings::from_toml_text(std::string_view text, std::string_view origin_name) {
    toml::table table;
    try {
        table = toml::parse(text, origin_name);
    } catch (const toml::parse_error& e) {
        // Syntax errors are rethrown as SettingsError in the same "origin: problem" shape that
        // Merger uses.
        const auto& begin = e.source().begin;
        throw SettingsError(std::string(origin_name) + ": syntax error at line " +
                            std::to_string(begin.line) + ", column " +
                            std::to_string(begin.column) + ": " + std::string(e.description()));
    }
    // Starts from a full copy of the defaults, so settings the text leaves out keep their built-in
    // value and empty text yields exactly the defaults. If apply_toml throws, only this copy is
    // lost.
    Values values = builtin_values();
    apply_toml(table, "", Merger(origin_name, values));
    return Settings(std::move(values));
}

void Settings::merge_json_overrides(const nlohmann::json& overrides) {
    constexpr std::string_view origin = "JSON overrides";
    // Needed before the walk, because items() also iterates an array, using its indexes as keys; a
    // list would then be reported as an unknown setting '0'.
    if (!overrides.is_object()) {
        throw SettingsError(std::string(origin) + ": must be an object, found " +
                            overrides.type_name());
    }
    // Merge into a copy so a rejected key leaves every earlier one unapplied too.
    Values values = values_;
    // Works over the current values, not the defaults, so overrides stack on whatever was loaded
    // or merged before.
    apply_json(overrides, "", Merger(origin, values));
    values_ = std::move(values);
}

// Shared by the four getters. Returns a reference into the map, which they copy out. The set of
// settings is closed, so an unknown key or a wrong kind is a mistake in the calling code and
// throws logic_error, not SettingsError.
template <class T>
const T& Settings::get_as(std::string_view dotted_key, const char* kind) const {
    auto it = values_.find(dotted_key);
    if (it == values_.end()) {
        throw std::logic_error("unknown setting '" + std::string(dotted_key) + "'");
    }
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    throw std::logic_error("setting '" + std::string(dotted_key) + "' is not " + kind);
}

std::string Settings::get_string(std::string_view k) const {
    return get_as<std::string>(k, "a string");
}
// Does not convert: asking for engine.threads, held as an integer, throws. An integer given for a
// number setting was already turned into a double when it was merged.
double Settings::get_number(std::string_view k) const {
    return get_as<double>(k, "a number");
}
int64_t Settings::get_int(std::string_view k) const {
    return get_as<int64_t>(k, "an integer");
}
bool Settings::get_bool(std::string_view k) const {
    return get_as<bool>(k, "a boolean");
}

// True only for complete setting names: "net.timeout_seconds" is found, the group "net" is not.
bool Settings::has(std::string_view dotted_key) const {
    return values_.find(dotted_key) != values_.end();
}

}  // namespace gw::persist
