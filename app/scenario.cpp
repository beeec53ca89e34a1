/*
 * Checks a scripted playthrough written as JSON, then plays it against a real game instance and
 * reports the outcome. run_scenario parses the file and hands it to a Run, whose check pass
 * validates the document and stores each parsed query by its text; the running half then looks
 * queries up by that same text, so checking must come first. A table of step kinds ties each step
 * key to its check and run functions. Failed steps are collected and the run goes on, while an
 * invalid file or a failed start ends with exit code 2. Frame count, clock, log lines and failures
 * live in Run, so they survive a restart of the game instance.
 */
#include "scenario.hpp"

#include "platform/data/scene_loader.hpp"

#include <cmath>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "platform/ads_sim/ad_sim_config.hpp"
#include "platform/data/codec.hpp"
#include "platform/data/refs.hpp"
#include "platform/persist/atomic_file.hpp"
#include "platform/persist/data_folder.hpp"
#include "platform/persist/storage.hpp"

namespace gw {

namespace fs = std::filesystem;

namespace {

// A scenario file that is not valid: exit 2, nothing run.
struct Invalid {
    // Already starts with the place in the file, such as "step 3 (call)"; problem() adds the file
    // name in front.
    std::string message;
};

// Does not return, so the checks that follow a call may rely on the tested condition, for example
// reading a number right after its type test. The exception is caught in Run::problem().
[[noreturn]] void invalid(const std::string& where, const std::string& what) {
    throw Invalid{where + ": " + what};
}

// Steps are counted from 0, so the first step of the list reads "step 0 (frames)".
std::string step_where(std::size_t i, const std::string& key) {
    return "step " + std::to_string(i) + " (" + key + ")";
}

// check() refuses a top-level key that is not listed here, so a new section of the file must be
// added to this list as well as to the code that reads it.
const char* const kTopKeys[] = {"seed",   "fps",      "prefs",  "save",  "save_text",
                                "files",  "settings", "launch", "start", "steps",
                                "report", "http",     "clock",  "ads"};
// The device's local time at the first launch when the file gives none.
constexpr const char* kDefaultClock = "2030-01-01T12:00:00";
// check_input sorts these into three value shapes: move and look take [x, y], lean and scroll take
// a number, and the rest take true or false. A new key counts as a boolean unless check_input is
// told otherwise.
const char* const kInputKeys[] = {"move",   "look",   "fire",  "aim",     "reload",
                                  "sprint", "crouch", "prone", "jump",    "lean",
                                  "scroll", "camera", "use",   "grenade", "melee"};

// N is deduced from the array, so the lists can grow without a separate count to keep in step.
template <std::size_t N>
bool one_of(const std::string& k, const char* const (&list)[N]) {
    for (const char* s : list)
        if (k == s) return true;
    return false;
}

// Nine digits at most keep the value below 1000000000, so stoul cannot overflow. "12" gives 12 and
// "007" gives 7, while "", "-1" and "1234567890" are refused.
std::size_t list_index(const std::string& w) {
    if (w.empty() || w.size() > 9 || w.find_first_not_of("0123456789") != std::string::npos)
        throw QueryError("'" + w + "' is not a list index");
    return std::stoul(w);
}

// {"notification": DATA}: opened from the notification carrying that payload.
void check_launch(const Json& j, const std::string& where) {
    // Exactly one member is allowed, so an extra key beside "notification" is an error and not
    // silently ignored.
    if (!j.is_object() || j.size() != 1 || !j.contains("notification") ||
        !j["notification"].is_string())
        invalid(where, "launch takes {\"notification\": DATA}");
}

// The name is appended to the data folder when the run starts. A slash would lead into another
// folder, and "." and ".." name folders, not files.
bool plain_file_name(const std::string& n) {
    return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos &&
           n.find('\0') == std::string::npos;
}

// A selector or query that names a component or an object plus a trailing member.
struct Target {
    Query query;         // selects the component or object
    std::string member;  // op name (call)
};

class Run;
struct StepKind;

// One step as its check sees it: the step, the value under its kind's key, where it is for
// messages, and its comparison (steps that compare).
struct StepCheck {
    // The index and the two references below belong to the step in the document being checked, so
    // a StepCheck must not outlive the check_step call that builds it.
    std::size_t i;
    const Json& step;
    const Json& v;
    std::string where;
    const char* kind;
    // The comparison key found in the step, such as "eq"; empty for kinds that do not compare.
    std::string op;
};

// One scenario from check to report. The checks fill queries_, fps_ and start_; go() turns the
// rest of the document into launch options, and the step functions then work on app_ and hooks_.
class Run {
  public:
    // Keeps references to the options and the checker, so both must outlive the Run; the document
    // is taken over.
    Run(const ScenarioOptions& options, const ScenarioChecker& checker, Json doc)
        : options_(options), checker_(checker), doc_(std::move(doc)) {}

    // Why the file is not a valid scenario, or nothing.
    std::optional<std::string> problem();
    // Returns 0 when no step failed, 1 when at least one did, and 2 when the file is invalid, the
    // game cannot start or the report cannot be written.
    int go();

  private:
    // --- checks before the run ---
    void check();
    void check_query(const std::string& text, const std::string& where, Query& out);
    void check_refs(const Json& j, const std::string& where);
    void check_step(std::size_t i, const Json& step);
    static const std::vector<StepKind>& step_kinds();
    static const StepKind* kind_of(const Json& step);
    void check_frames(const StepCheck& c);
    void check_run(const StepCheck& c);
    void check_until(const StepCheck& c);
    void check_expect(const StepCheck& c);
    void check_call(const StepCheck& c);
    void check_selector(const StepCheck& c);
    void check_set(const StepCheck& c);
    void check_load(const StepCheck& c);
    void check_input(const StepCheck& c);
    void check_restart(const StepCheck& c);
    void check_advance_clock(const StepCheck& c);
    void check_note(const StepCheck& c);
    void check_orientation(const StepCheck& c);

    // --- running ---
    void launch();
    void frames(long n);
    void run_step(std::size_t i, const Json& step);
    void run_frames(std::size_t i, const Json& step);
    void run_run(std::size_t i, const Json& step);
    void run_until(std::size_t i, const Json& step);
    void run_expect(std::size_t i, const Json& step);
    void run_tap(std::size_t i, const Json& step);
    void run_load(std::size_t i, const Json& step);
    void run_input(std::size_t i, const Json& step);
    void run_aim_at(std::size_t i, const Json& step);
    void run_restart(std::size_t i, const Json& step);
    void run_advance_clock(std::size_t i, const Json& step);
    void run_note(std::size_t i, const Json& step);
    void run_orientation(std::size_t i, const Json& step);
    QueryValue eval(const Query& q) { return evaluate(q, *app_, hooks_.sources); }
    Json eval_json(const Query& q) { return to_json(eval(q), app_->registry()); }
    Json resolve_refs(const Json& j);
    Object* select_object(const Query& q);
    // The reference a {"$ref": i} value names in handed_, or null.
    const Handed* handed_marker_of(const Json& j) const;
    Json want_of(const Json& step, const std::string& op);
    void fail(std::size_t step, const std::string& query, const std::string& op, Json want,
              Json got, const std::string& message = {});
    void do_set(std::size_t i, const Json& step);
    void do_call(std::size_t i, const Json& step);
    Json report();

    const ScenarioOptions& options_;
    const ScenarioChecker& checker_;
    Json doc_;
    std::map<std::string, Query> queries_;  // every query text of the file, parsed
    // Built once in go() and used again by each restart, which changes only its `launch` member.
    // The data folder therefore stays the same across launches.
    LaunchOptions launch_;
    // Null until the first launch(); a restart destroys the old instance before building the next.
    std::unique_ptr<GameApp> app_;
    ScenarioHooks hooks_;
    // Stays empty when the file names no start scene, and is passed on like that.
    std::string start_;
    // The number in a {"$ref": i} marker is an index into this list. It is emptied before each
    // step, so markers mean nothing beyond their step.
    std::vector<Handed> handed_;  // {"ref": Q} targets of the step being run
    Json failures_ = Json::array();
    Json notes_ = Json::array();
    Json log_ = Json::array();  // lines of launches that ended (restart)
    // Not reset by a restart: the device clock is computed from it.
    long total_frames_ = 0;
    // The device's clock belongs to the run, not to a launch: it goes on across restarts, with
    // the frames run and the time the player was away.
    LocalTime clock_start_;
    // Sum of the advance_clock steps, kept apart from the frame count because advancing the clock
    // runs no frame.
    int64_t clock_advanced_ms_ = 0;
    double fps_ = 60;
};

// ---------------------------------------------------------------------------------------------
// Checks

void Run::check_query(const std::string& text, const std::string& where, Query& out) {
    // The parse uses the checker's registry, so a misspelt type or field is reported before a game
    // instance exists.
    if (auto err = parse_query(text, checker_.registry(), checker_.sources(), out))
        invalid(where, "query '" + text + "': " + *err);
    // The run functions find queries with at() under this exact text. A new place in the file that
    // takes a query must pass through here, or its lookup throws during the run. The same text
    // used twice just stores its query again.
    queries_[text] = out;
}

void Run::check_refs(const Json& j, const std::string& where) {
    // Only an object whose single member is "ref" is a reference; with a second member it is plain
    // data and its members are walked instead. resolve_refs applies the same shape test, and the
    // two must agree for its query lookup to succeed.
    if (j.is_object() && j.size() == 1 && j.contains("ref")) {
        if (!j["ref"].is_string()) invalid(where, "ref takes a query");
        Query q;
        check_query(j["ref"].get<std::string>(), where, q);
        return;
    }
    // Numbers, strings, booleans and null hold no references and pass.
    if (j.is_array() || j.is_object())
        for (auto& v : j)
            check_refs(v, where);
}

// The kinds of step. Adding one is one entry here plus its check and run functions: `keys` are
// the keys a step of that kind may carry beside its own; with `compares`, one comparison (and
// `tol` with approx) is also allowed, and required.
struct StepKind {
    const char* name;
    std::vector<const char*> keys;
    bool compares;
    // Pointers to members of Run, called on the current instance by check_step and run_step.
    void (Run::*check)(const StepCheck&);
    void (Run::*run)(std::size_t i, const Json& step);
};

// Built on the first call and shared by all runs. No two entries may share a name, and a name must
// not double as an extra key of another kind, since the presence of a name in a step is what
// decides its kind.
const std::vector<StepKind>& Run::step_kinds() {
    static const std::vector<StepKind> kinds = {
        {"frames", {}, false, &Run::check_frames, &Run::run_frames},
        {"run", {}, false, &Run::check_run, &Run::run_run},
        {"until", {"max"}, true, &Run::check_until, &Run::run_until},
        {"call", {"args"}, false, &Run::check_call, &Run::do_call},
        {"tap", {}, false, &Run::check_selector, &Run::run_tap},
        {"set", {"value"}, false, &Run::check_set, &Run::do_set},
        {"load", {}, false, &Run::check_load, &Run::run_load},
        {"input", {}, false, &Run::check_input, &Run::run_input},
        {"aim_at", {}, false, &Run::check_selector, &Run::run_aim_at},
        {"restart", {"launch"}, false, &Run::check_restart, &Run::run_restart},
        {"advance_clock", {}, false, &Run::check_advance_clock, &Run::run_advance_clock},
        {"expect", {}, true, &Run::check_expect, &Run::run_expect},
        {"note", {}, false, &Run::check_note, &Run::run_note},
        {"orientation", {}, false, &Run::check_orientation, &Run::run_orientation},
    };
    return kinds;
}

// The first match is enough because check_step has refused steps that carry two kinds. For the
// same reason run_step uses the result without a null test.
const StepKind* Run::kind_of(const Json& step) {
    for (const StepKind& k : step_kinds())
        if (step.contains(k.name)) return &k;
    return nullptr;
}

// Finds the single kind key, then the comparison if the kind takes one, then refuses leftover
// keys, and last calls the kind's own check. That check can therefore count on a known kind, a
// present comparison and no stray keys.
void Run::check_step(std::size_t i, const Json& step) {
    std::string where = "step " + std::to_string(i);
    if (!step.is_object()) invalid(where, "a step is a JSON object");
    const StepKind* kind = nullptr;
    for (const StepKind& k : step_kinds())
        if (step.contains(k.name)) {
            if (kind)
                invalid(where,
                        std::string("two step keys, '") + kind->name + "' and '" + k.name + "'");
            kind = &k;
        }
    if (!kind) {
        // An empty object has no first member to name, so it gets a word of its own.
        std::string first = step.empty() ? std::string("(empty)") : step.begin().key();
        invalid(where + " (" + first + ")", "unknown step '" + first + "'");
    }
    StepCheck c{i, step, step[kind->name], step_where(i, kind->name), kind->name, {}};
    if (kind->compares) {
        for (auto& [k, val] : step.items())
            if (is_comparison(k)) {
                // A step such as {"expect": Q, "gt": 1, "lt": 5} is refused; a range takes two
                // expect steps.
                if (!c.op.empty()) invalid(step_where(i, k), "two comparisons");
                c.op = k;
            }
        if (c.op.empty()) invalid(c.where, "needs a comparison (eq, ne, gt, ...)");
        const Json& want = step[c.op];
        // An object with a "query" member is always read as a query for the right-hand side, so
        // such an object cannot be given as a literal value to compare with.
        if (want.is_object() && want.contains("query")) {
            if (want.size() != 1 || !want["query"].is_string())
                invalid(step_where(i, c.op), "{\"query\": Q} takes one query");
            Query q;
            check_query(want["query"].get<std::string>(), step_where(i, c.op), q);
        }
        // Objects are let through here because a {"query": Q} gives its value only during the run.
        if (c.op == "len" && !want.is_number_integer() && !want.is_object())
            invalid(step_where(i, c.op), "len wants an integer");
        // A tolerance beside another comparison would have no meaning there, so it is an error and
        // not ignored.
        if (step.contains("tol") && (!step["tol"].is_number() || c.op != "approx"))
            invalid(step_where(i, "tol"), "tol is a number and goes with approx");
    }
    // Each key must be the kind's name, one of its extra keys, or a comparison part. {"frames":
    // 10, "max": 5} fails with "unknown key 'max' in a frames step", which catches typing mistakes
    // that would otherwise change nothing.
    for (auto& [k, val] : step.items()) {
        bool ok = k == kind->name || (kind->compares && (k == c.op || k == "tol"));
        for (const char* e : kind->keys)
            ok = ok || k == e;
        if (!ok) invalid(step_where(i, k), "unknown key '" + k + "' in a " + kind->name + " step");
    }
    (this->*kind->check)(c);
}

void Run::check_frames(const StepCheck& c) {
    // A whole number is required, so 1.5 is refused; 0 is accepted and runs nothing.
    if (!c.v.is_number_integer() || c.v.get<long long>() < 0)
        invalid(c.where, "frames takes a count");
}

void Run::check_run(const StepCheck& c) {
    if (!c.v.is_number() || c.v.get<double>() < 0) invalid(c.where, "run takes seconds");
}

void Run::check_until(const StepCheck& c) {
    // The watched query follows the same rules as that of an expect step, and c.kind makes the
    // message say "until".
    check_expect(c);
    const Json& step = c.step;
    if (step.contains("max") && (!step["max"].is_number() || step["max"].get<double>() < 0))
        invalid(step_where(c.i, "max"), "max takes seconds");
}

void Run::check_expect(const StepCheck& c) {
    if (!c.v.is_string()) invalid(c.where, std::string(c.kind) + " takes a query");
    Query q;
    check_query(c.v.get<std::string>(), c.where, q);
}

void Run::check_call(const StepCheck& c) {
    const Json& step = c.step;
    if (!c.v.is_string()) invalid(c.where, "call takes \"Type.Op\"");
    std::string text = c.v.get<std::string>();
    // Split at the last dot, since the selector may hold dots itself: "Type.a.Op" selects "Type.a"
    // and calls "Op". do_call must split in the same way to find the stored selector.
    std::size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot + 1 == text.size())
        invalid(c.where, "call takes \"Type.Op\"");
    std::string sel = text.substr(0, dot), op = text.substr(dot + 1);
    Query q;
    check_query(sel, c.where, q);
    // Only a selector with a type and no further path tells before the run which component type is
    // called. With a path, the component is known when it is reached, and do_call reports an
    // unknown operation then.
    bool typed =
        q.kind == Query::Kind::Component || (q.kind == Query::Kind::Object && !q.type.empty());
    if (typed && q.path.empty()) {
        // Not tested for null: check_query has just checked the selector's type against this same
        // registry.
        const TypeInfo* t = checker_.registry().find(q.type);
        const OpInfo* info = t->find_op(op);
        if (!info) invalid(c.where, "'" + op + "' is not an operation of " + q.type);
        // Missing args count as zero, so an operation without parameters needs no "args": []. An
        // operation of arity 2 given [1] fails with "takes 2 argument(s), got 1".
        std::size_t given = step.contains("args") ? step["args"].size() : 0;
        if (info->arity != given)
            invalid(step_where(c.i, "args"), "'" + op + "' takes " + std::to_string(info->arity) +
                                                 " argument(s), got " + std::to_string(given));
    } else if (q.kind != Query::Kind::Component && q.kind != Query::Kind::Object) {
        invalid(c.where, "call needs a query that yields a component");
    }
    if (step.contains("args")) {
        if (!step["args"].is_array()) invalid(step_where(c.i, "args"), "args is a list");
        check_refs(step["args"], step_where(c.i, "args"));
    }
}

void Run::check_selector(const StepCheck& c) {
    if (!c.v.is_string()) invalid(c.where, std::string(c.kind) + " takes a selector");
    Query q;
    check_query(c.v.get<std::string>(), c.where, q);
    // Refuses value queries such as "scene" or "time". A path can still end at a plain value,
    // which select_object finds out during the run.
    if (q.kind != Query::Kind::Component && q.kind != Query::Kind::Object)
        invalid(c.where, "a selector yields an object or a component");
}

void Run::check_set(const StepCheck& c) {
    const Json& step = c.step;
    if (!c.v.is_string()) invalid(c.where, "set takes a PATH");
    if (!step.contains("value")) invalid(step_where(c.i, "value"), "set needs a value");
    Query q;
    check_query(c.v.get<std::string>(), c.where, q);
    if (q.kind != Query::Kind::Component && q.kind != Query::Kind::Object)
        invalid(c.where, "set takes Type.PATH or /Object.PATH");
    // Without a path there is only the component or object itself, and nothing in it to assign.
    if (q.path.empty()) invalid(c.where, "set needs a field, enabled or activeSelf");
    // What the file alone shows: setting a component's read-only property itself. Deeper
    // paths (through references) are refused when the run reaches them.
    if (!q.type.empty() && q.path.size() == 1)
        if (const FieldInfo* f = checker_.registry().find(q.type)->find_field(q.path[0]);
            f && f->access == FieldAccess::ReadOnly)
            invalid(c.where, "'" + q.path[0] + "' is a read-only property of " + q.type +
                                 " and cannot be set");
    check_refs(step["value"], step_where(c.i, "value"));
}

void Run::check_load(const StepCheck& c) {
    if (!c.v.is_string()) invalid(c.where, "load takes a scene name");
    std::string scene = c.v.get<std::string>();
    // The same test is applied to the start scene, so both names come from the build's list.
    if (std::find(checker_.build().begin(), checker_.build().end(), scene) ==
        checker_.build().end())
        invalid(c.where, "scene '" + scene + "' is not in the build's scene list");
}

void Run::check_input(const StepCheck& c) {
    if (!c.v.is_object()) invalid(c.where, "input takes an object");
    for (auto& [k, val] : c.v.items()) {
        std::string w = step_where(c.i, k);
        if (!one_of(k, kInputKeys)) invalid(w, "unknown input '" + k + "'");
        // What is neither a pair nor a number must be a boolean, so these two flags decide all
        // three shapes.
        bool vec = k == "move" || k == "look";
        bool num = k == "lean" || k == "scroll";
        if (vec && !(val.is_array() && val.size() == 2 && val[0].is_number() && val[1].is_number()))
            invalid(w, k + " takes [x, y]");
        if (num && !val.is_number()) invalid(w, k + " takes a number");
        if (!vec && !num && !val.is_boolean()) invalid(w, k + " takes true or false");
        // Reading a double is valid here because the number test above has thrown for other types.
        // -1 and 1 pass, 1.5 does not.
        if (k == "lean" && std::fabs(val.get<double>()) > 1) invalid(w, "lean is from -1 to 1");
    }
}

void Run::check_restart(const StepCheck& c) {
    // Compares as JSON, so false, 1 and "true" are all refused.
    if (c.v != true) invalid(c.where, "restart takes true");
    if (c.step.contains("launch")) check_launch(c.step["launch"], step_where(c.i, "launch"));
}

void Run::check_advance_clock(const StepCheck& c) {
    if (!c.v.is_number() || c.v.get<double>() < 0)
        invalid(c.where, "advance_clock takes seconds (0 or more)");
}

void Run::check_note(const StepCheck& c) {
    if (!c.v.is_string()) invalid(c.where, "note takes a text");
}

void Run::check_orientation(const StepCheck& c) {
    // A value that is not a string differs from both words, so no separate type test is needed.
    if (c.v != "portrait" && c.v != "landscape")
        invalid(c.where, "orientation is \"portrait\" or \"landscape\"");
}

// Stops at the first problem by throwing. Besides validating, it sets fps_ and start_ and fills
// queries_, so go() must have run it before it reads them.
void Run::check() {
    if (!doc_.is_object()) invalid("scenario", "a scenario file is one JSON object");
    for (auto& [k, v] : doc_.items())
        if (!one_of(k, kTopKeys)) invalid(k, "unknown key '" + k + "'");
    // Negative integers are accepted as well; a fraction such as 1.5 is not.
    if (doc_.contains("seed") && !doc_["seed"].is_number_unsigned() &&
        !doc_["seed"].is_number_integer())
        invalid("seed", "seed is an integer");
    if (doc_.contains("fps")) {
        const Json& f = doc_["fps"];
        // Zero must be refused because the device clock divides by this number.
        if (!f.is_number() || f.get<double>() <= 0 || f.get<double>() > 1000)
            invalid("fps", "fps is a number above 0 (up to 1000)");
        fps_ = f.get<double>();
    }
    if (doc_.contains("prefs")) {
        if (!doc_["prefs"].is_object()) invalid("prefs", "prefs is an object of key -> value");
        for (auto& [k, v] : doc_["prefs"].items()) {
            // Three forms are accepted: 7 becomes an int entry, 7.5 a float entry, and {"float":
            // 7} forces a float where the bare number would give an int.
            bool ok = v.is_number() || (v.is_object() && v.size() == 1 &&
                                        ((v.contains("int") && v["int"].is_number_integer()) ||
                                         (v.contains("float") && v["float"].is_number())));
            if (!ok) invalid("prefs." + k, "a number, {\"int\": n} or {\"float\": x}");
            // The number itself, whichever form it came in; the object form has been checked to
            // hold "int" or "float".
            const Json& n = v.is_object() ? (v.contains("int") ? v["int"] : v["float"]) : v;
            // Read as signed, a number past 63 bits would wrap into range.
            auto fits = [](const Json& i) {
                // For example, 18446744073709551615 read as signed would turn into -1 and seem to
                // fit. 2147483647 and -2147483648 pass, 2147483648 does not.
                return i.is_number_unsigned()
                           ? i.get<unsigned long long>() <= INT32_MAX
                           : i.get<long long>() >= INT32_MIN && i.get<long long>() <= INT32_MAX;
            };
            if ((v.is_number_integer() || (v.is_object() && v.contains("int"))) && !fits(n))
                invalid("prefs." + k, "an int entry is 32 bits");
        }
    }
    // Both would be written to the same file of the data folder, so one would overwrite the other.
    if (doc_.contains("save") && doc_.contains("save_text"))
        invalid("save_text", "give save or save_text, not both");
    if (doc_.contains("save_text") && !doc_["save_text"].is_string())
        invalid("save_text", "save_text is a string");
    if (doc_.contains("files")) {
        if (!doc_["files"].is_object()) invalid("files", "files is an object of name -> text");
        for (auto& [k, v] : doc_["files"].items()) {
            // The object's keys become file names when the run starts.
            if (!plain_file_name(k)) invalid("files." + k, "a file name of the data folder");
            if (!v.is_string()) invalid("files." + k, "the file's text is a string");
        }
    }
    if (doc_.contains("launch")) check_launch(doc_["launch"], "launch");
    if (doc_.contains("clock")) {
        const Json& c = doc_["clock"];
        // go() dereferences the result of the same parse without a test, so a text that does not
        // parse must stop here.
        if (!c.is_string() || !parse_local_time(c.get<std::string>()))
            invalid("clock", "clock is a local date and time \"YYYY-MM-DDTHH:MM:SS\"");
    }
    if (doc_.contains("settings") && !doc_["settings"].is_object())
        invalid("settings", "settings is an object");
    if (doc_.contains("http")) {
        if (!doc_["http"].is_object()) invalid("http", "http is an object of address -> answer");
        for (auto& [addr, a] : doc_["http"].items()) {
            std::string w = "http." + addr;
            if (!a.is_object()) invalid(w, "an answer is an object");
            for (auto& [k, v] : a.items())
                if (k != "status" && k != "body" && k != "delay" && k != "error")
                    invalid(w, "unknown member '" + k + "'");
            // With "error" present only its type is tested and a status is optional; without it an
            // integer status is required. {"error": "down"} passes, {"body": "x"} does not.
            if (a.contains("error") ? !a["error"].is_string()
                                    : !(a.contains("status") && a["status"].is_number_integer()))
                invalid(w, "an answer has a status (and body) or an error text");
            if (a.contains("body") && !a["body"].is_string()) invalid(w, "body is a string");
            if (a.contains("delay") && (!a["delay"].is_number() || a["delay"].get<double>() < 0))
                invalid(w, "delay is seconds");
        }
    }
    if (doc_.contains("ads")) {
        try {
            // Parsed only to find mistakes; the result is dropped, and launch() hands the raw JSON
            // to the ads hook.
            AdSimConfig::parse(doc_["ads"]);
        } catch (const std::invalid_argument& e) {
            invalid("ads", e.what());
        }
    }
    if (doc_.contains("start")) {
        if (!doc_["start"].is_string()) invalid("start", "start names a scene");
        start_ = doc_["start"].get<std::string>();
        if (std::find(checker_.build().begin(), checker_.build().end(), start_) ==
            checker_.build().end())
            invalid("start", "scene '" + start_ + "' is not in the build's scene list");
    }
    if (doc_.contains("steps")) {
        if (!doc_["steps"].is_array()) invalid("steps", "steps is a list");
        // The kinds' checks register the queries of the steps as they go, so after this loop the
        // run can look each of them up.
        for (std::size_t i = 0; i < doc_["steps"].size(); ++i)
            check_step(i, doc_["steps"][i]);
    }
    if (doc_.contains("report")) {
        if (!doc_["report"].is_array()) invalid("report", "report is a list of queries");
        for (auto& r : doc_["report"]) {
            if (!r.is_string()) invalid("report", "report is a list of queries");
            Query q;
            // Stored like step queries, since report() evaluates them from queries_ after the last
            // step.
            check_query(r.get<std::string>(), "report", q);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Running

void Run::launch() {
    // The hooks are made from the new instance, and the http and ads setup goes in before the
    // first scene opens, so the scene already finds it when it starts. A restart repeats the whole
    // sequence.
    app_ = std::make_unique<GameApp>(launch_);
    hooks_ = make_scenario_hooks(*app_);
    if (doc_.contains("http") && hooks_.http) hooks_.http(*app_, doc_["http"]);
    // Called even when the file has no "ads" section, with null in its place; the last argument
    // tells whether the file scripts network answers.
    if (hooks_.ads) hooks_.ads(*app_, doc_.value("ads", Json()), doc_.contains("http"));
    app_->open_first_scene(start_);
}

// All scripted time passes through here, so the before_frame hook and the frame count cannot miss
// a frame. Zero or less runs nothing.
void Run::frames(long n) {
    for (long k = 0; k < n; ++k) {
        if (hooks_.before_frame) hooks_.before_frame(*app_);
        // Counted first: the device clock reads the end of the frame being run, as the host's
        // own clock does.
        ++total_frames_;
        app_->host().frame();
    }
}

// Returns a copy of the value in which each {"ref": Q} has become {"$ref": i}. With handed_ empty,
// [5, {"ref": Q}] gives [5, {"$ref": 0}] and entry 0 holds what Q selected.
Json Run::resolve_refs(const Json& j) {
    if (j.is_object() && j.size() == 1 && j.contains("ref")) {
        QueryValue v = eval(queries_.at(j["ref"].get<std::string>()));
        if (v.component || v.object) {
            handed_.push_back({v.object, v.component});
            // The entry was pushed just before, so its index is the new size minus one.
            return Json{{"$ref", handed_.size() - 1}};
        }
        // The check pass accepts any valid query in a ref, so one that yields a plain value fails
        // here and with it the step.
        throw QueryError("ref '" + j["ref"].get<std::string>() + "' yields no object or component");
    }
    if (j.is_array()) {
        Json out = Json::array();
        for (auto& e : j)
            out.push_back(resolve_refs(e));
        return out;
    }
    if (j.is_object()) {
        Json out = Json::object();
        for (auto& [k, v] : j.items())
            out[k] = resolve_refs(v);
        return out;
    }
    return j;
}

// Other shapes and indexes outside handed_ give null, so ordinary data is left alone. The pointer
// goes into a vector: use it before anything is appended to handed_.
const Handed* Run::handed_marker_of(const Json& j) const {
    if (!j.is_object() || j.size() != 1 || !j.contains("$ref")) return nullptr;
    const Json& i = j["$ref"];
    if (!i.is_number_unsigned() || i.get<std::size_t>() >= handed_.size()) return nullptr;
    return &handed_[i.get<std::size_t>()];
}

Object* Run::select_object(const Query& q) {
    QueryValue v = eval(q);
    // A component stands for the object it sits on, so tap and aim_at accept either kind of
    // selector.
    if (v.component) return &v.component->object();
    if (v.object) return v.object;
    throw QueryError("'" + q.text + "' yields no object");
}

Json Run::want_of(const Json& step, const std::string& op) {
    // A {"query": Q} is evaluated at each call. In an until step the right-hand side can therefore
    // change from frame to frame along with the left.
    const Json& w = step[op];
    if (w.is_object() && w.size() == 1 && w.contains("query"))
        return eval_json(queries_.at(w["query"].get<std::string>()));
    return w;
}

void Run::fail(std::size_t step, const std::string& query, const std::string& op, Json want,
               Json got, const std::string& message) {
    // Recording the failure is what makes the run end with exit code 1; nothing is thrown, so the
    // step's function goes on after the call.
    Json f = {{"step", step}, {"query", query}, {"op", op}, {"want", want}, {"got", got}};
    if (!message.empty()) f["message"] = message;
    failures_.push_back(f);
    // dump() throws by default on text that is not UTF-8. Replacing such bytes matters here
    // because fail is also called from run_step's exception handler, where another throw would end
    // the run.
    if (!options_.quiet)
        std::cerr << "scenario: step " << step << " failed: " << query << " " << op << " "
                  << want.dump(-1, ' ', false, Json::error_handler_t::replace) << ", got "
                  << got.dump(-1, ' ', false, Json::error_handler_t::replace)
                  << (message.empty() ? "" : " (" + message + ")") << "\n";
}

static std::string first_op(const Json& step) {
    for (auto& [k, v] : step.items())
        if (is_comparison(k)) return k;
    // Not reached for until and expect steps, since check_step requires a comparison in them.
    return "eq";
}

// Evaluates the selector, resolves references in the arguments, then calls the operation by name.
// A missing component throws and is recorded by run_step; a missing operation or a bad argument is
// recorded here.
void Run::do_call(std::size_t i, const Json& step) {
    std::string text = step["call"].get<std::string>();
    std::size_t dot = text.rfind('.');
    std::string sel = text.substr(0, dot), op = text.substr(dot + 1);
    QueryValue v = eval(queries_.at(sel));
    if (!v.component) throw QueryError("'" + sel + "' yields no component");
    std::vector<Json> args;
    if (step.contains("args"))
        for (auto& a : step["args"])
            args.push_back(resolve_refs(a));
    Host& h = app_->host();
    // Starts as true so that an operation which throws is not also reported as missing.
    bool found = true;
    std::string error;
    // As a button binding would: what the operation throws is logged and the run goes on.
    try {
        found = call_operation(app_->registry(), *v.component, op, args, h, &handed_);
    } catch (const LoadError& e) {
        // This failure lies in the scenario, so the step fails. Anything else the operation throws
        // goes to the host's report below and does not fail the step.
        error = e.what();  // an argument of the wrong kind
    } catch (const std::exception& e) {
        h.report_exception("call", e.what());
    }
    if (!found) error = "'" + op + "' is not an operation of the component '" + sel + "' yields";
    if (!error.empty()) fail(i, text, "call", nullptr, nullptr, error);
}

// Walks the path word by word with v as the current holder, a component or an object. References
// are followed to new holders, and the last word is assigned on the holder reached. Plain data
// inside a field is changed by writing the whole field out as JSON, editing the copy and reading
// it back.
void Run::do_set(std::size_t i, const Json& step) {
    const Query& q = queries_.at(step["set"].get<std::string>());
    Json value = resolve_refs(step["value"]);
    // Evaluated without its path, because an assignment needs the holder of the field and not the
    // field's present value.
    Query sel = q;
    sel.path.clear();
    QueryValue v = eval(sel);
    const TypeRegistry& reg = app_->registry();
    const auto& path = q.path;
    for (std::size_t k = 0; k < path.size(); ++k) {
        const std::string& w = path[k];
        bool last = k + 1 == path.size();
        if (v.component) {
            Component& c = *v.component;
            // Tested before the registered fields, so on a component a last word "enabled" means
            // the switch of the component itself.
            if (w == "enabled" && last) {
                if (!value.is_boolean()) throw QueryError("enabled takes true or false");
                c.set_enabled(value.get<bool>());
                return;
            }
            void* self = nullptr;
            if (const FieldInfo* f = find_field(reg, c, w, self)) {
                // With more words to come, a reference field is a step to another object or
                // component. As the last word it is the thing being assigned and falls through.
                if (f->target && !last) {
                    Tracked* t = f->target(self);
                    if (!t) throw QueryError("'" + w + "' is empty");
                    // The field's own flag decides which of the two casts is right for the tracked
                    // pointer.
                    v = f->target_is_object
                            ? QueryValue{Json(), static_cast<Object*>(t), nullptr}
                            : QueryValue{Json(), nullptr, static_cast<Component*>(t)};
                    continue;
                }
                // What the field will be read from. For a path a.1 with value 9, where field a
                // holds [4, 5, 6], it is first written out as [4, 5, 6], then edited to [4, 9, 6].
                // When the field is the last word it is simply the new value.
                Json whole = value;
                bool through_ref = false;
                if (!last) {
                    // References in the value come back as {"$ref": i} into handed_, so the
                    // walk can go on through one, and reading the value back keeps them as
                    // they were.
                    whole = f->write(self, WriteContext{&reg, &handed_});
                    Json* at = &whole;
                    for (std::size_t m = k + 1; m < path.size(); ++m) {
                        const std::string& p = path[m];
                        // Tested only while words remain, so a reference that is itself the target
                        // of the path is replaced and not followed.
                        if (const Handed* h = handed_marker_of(*at)) {
                            v = {Json(), h->object, h->component};
                            // The outer loop adds one, so word m is looked up next on the holder
                            // reached. For a.0.b the marker is met at m = 2, k becomes 1, and the
                            // next round handles word 2, "b".
                            k = m - 1;
                            through_ref = true;
                            break;
                        }
                        if (at->is_array()) {
                            std::size_t idx = list_index(p);
                            if (idx >= at->size())
                                throw QueryError("index " + p + " is past the end");
                            at = &(*at)[idx];
                        } else if (at->is_object()) {
                            // A set can change an existing member but not add one, so a misspelt
                            // name is reported.
                            if (!at->contains(p)) throw QueryError("no member '" + p + "'");
                            at = &(*at)[p];
                        } else if (at->is_null()) {
                            throw QueryError("'" + p + "' of null");
                        } else {
                            throw QueryError("'" + p + "' of a value that has no members");
                        }
                    }
                    // The value belongs to another holder, so this field is not read back and the
                    // edited copy is dropped.
                    if (through_ref) continue;
                    *at = value;
                }
                // Tested this late because a path may pass through a read-only property by way of
                // a reference; only assigning to the property or into its data is refused.
                if (!f->read)
                    throw QueryError("'" + w + "' is a read-only property and cannot be set");
                // The field is read through its ordinary accessor with a context that supplies
                // registry, host, owner object and templates. The file and path texts are placed
                // so that an error can name the step.
                ReadContext cx;
                cx.registry = &reg;
                cx.host = &app_->host();
                cx.holder = &c.object();
                cx.templates = &app_->scenes().templates();
                cx.file = "step " + std::to_string(i);
                cx.path = "/value";
                // Lets {"$ref": i} markers, both from the step's value and from the field as
                // written out, be resolved to the objects they stand for.
                cx.handles = &handed_;
                try {
                    f->read(self, whole, cx);
                } catch (const LoadError& e) {
                    throw QueryError(e.what());
                }
                return;
            }
            // The word is no field of the component, so the same word is tried on its object in
            // the block below, without moving to the next one.
            v = {Json(), &c.object(), nullptr};
        }
        if (v.object) {
            Object& o = *v.object;
            if (w == "activeSelf" && last) {
                if (!value.is_boolean()) throw QueryError("activeSelf takes true or false");
                o.set_active(value.get<bool>());
                return;
            }
            // A component type name moves from an object to its component, and only when a word
            // follows, since a component itself cannot be assigned.
            if (const TypeInfo* t = reg.find(w); t && t->is_component && !last) {
                Component* found = component_of_type(o, *t);
                if (!found) throw QueryError("no " + w + " on " + o.path());
                v = {Json(), nullptr, found};
                continue;
            }
            // An object without a parent fails this test and ends at the error below.
            if (w == "parent" && !last && o.parent()) {
                v = {Json(), o.parent(), nullptr};
                continue;
            }
            // This step takes two words, "child" and an index, so the index word must be there.
            if (w == "child" && k + 2 < path.size() + 1 && k + 1 < path.size()) {
                Object* ch = o.child(list_index(path[k + 1]));
                if (!ch) throw QueryError("no child " + path[k + 1] + " of " + o.path());
                v = {Json(), ch, nullptr};
                // Skips the index word. For child.2.activeSelf with k at 0, k becomes 1 here and 2
                // through the loop, which is "activeSelf".
                ++k;
                continue;
            }
            throw QueryError("cannot set '" + w + "' of " + o.path());
        }
        throw QueryError("cannot set '" + w + "'");
    }
}

void Run::run_step(std::size_t i, const Json& step) {
    // Markers are numbered from 0 in each step, and objects handed over by an earlier step must
    // not be reached by a later one.
    handed_.clear();
    const StepKind* kind = kind_of(step);
    const Json& v = step[kind->name];
    try {
        (this->*kind->run)(i, step);
    } catch (const std::exception& e) {
        // A query that cannot be answered now, or a getter that threw: this step fails, the
        // run goes on.
        std::string q = v.is_string() ? v.get<std::string>() : kind->name;
        fail(i, q, kind->name, nullptr, nullptr, e.what());
    }
}

void Run::run_frames(std::size_t, const Json& step) {
    frames(step["frames"].get<long>());
}

void Run::run_run(std::size_t, const Json& step) {
    // Rounds to the nearest frame. At 60 fps, 0.5 s is 30 frames, 0.01 s (0.6) is 1 frame, and
    // 0.005 s (0.3) is none.
    frames(std::lround(step["run"].get<double>() * fps_));
}

// Compares first and runs a frame only when the comparison does not hold, so a condition that is
// already true costs no frame. A query that cannot be answered yet counts as not holding, which
// lets a scenario wait for something to appear.
void Run::run_until(std::size_t i, const Json& step) {
    const Query& q = queries_.at(step["until"].get<std::string>());
    std::string op = first_op(step);
    double tol = step.value("tol", 1e-4);
    // Without "max" the limit is 60 s, or 3600 frames at 60 fps. The comparison is made once more
    // after the last of them, so 3600 frames allow 3601 tests.
    long max_frames = std::lround(step.value("max", 60.0) * fps_);
    for (long n = 0;; ++n) {
        Json got;
        bool held = false;
        try {
            got = eval_json(q);
            held = compare(op, got, want_of(step, op), tol);
        } catch (const QueryError& e) {
            // Kept as text so that the failure shows why there was no value if the limit is
            // reached in this state.
            got = Json(std::string("error: ") + e.what());
        }
        if (held) break;
        if (n >= max_frames) {
            Json want = step[op];
            try {
                // When the wanted query cannot be answered either, the failure shows it as written
                // in the step.
                want = want_of(step, op);
            } catch (const QueryError&) {
            }
            fail(i, q.text, op, want, got,
                 "not reached within " + Json(step.value("max", 60.0)).dump() + " s");
            break;
        }
        frames(1);
    }
}

void Run::run_expect(std::size_t i, const Json& step) {
    const Query& q = queries_.at(step["expect"].get<std::string>());
    std::string op = first_op(step);
    // Set from the step first, so a failure still has a right-hand side to show when evaluating it
    // throws.
    Json want = step[op], got;
    // A failure carries both sides, and why when the query itself could not be answered.
    try {
        want = want_of(step, op);
        got = eval_json(q);
        if (!compare(op, got, want, step.value("tol", 1e-4))) fail(i, q.text, op, want, got);
    } catch (const QueryError& e) {
        fail(i, q.text, op, want, got, e.what());
    }
}

void Run::run_tap(std::size_t i, const Json& step) {
    const std::string& sel = step["tap"].get_ref<const std::string&>();
    Object* o = select_object(queries_.at(sel));
    // The hook returns an empty string on success and a reason otherwise. The input, aim_at and
    // orientation steps follow the same convention, each with its own reason when the hook is not
    // set.
    std::string why = hooks_.tap ? hooks_.tap(*app_, *o) : "this build has no buttons";
    if (!why.empty()) fail(i, sel, "tap", nullptr, nullptr, why);
}

void Run::run_load(std::size_t, const Json& step) {
    app_->host().load_scene_now(step["load"].get<std::string>());
}

void Run::run_input(std::size_t i, const Json& step) {
    const Json& v = step["input"];
    std::string why = hooks_.input ? hooks_.input(*app_, v) : "input needs a player";
    if (!why.empty()) fail(i, "input", "input", v, nullptr, why);
}

void Run::run_aim_at(std::size_t i, const Json& step) {
    const std::string& sel = step["aim_at"].get_ref<const std::string&>();
    Object* o = select_object(queries_.at(sel));
    std::string why = hooks_.aim_at ? hooks_.aim_at(*app_, *o) : "aim_at needs a player";
    if (!why.empty()) fail(i, sel, "aim_at", nullptr, nullptr, why);
}

void Run::run_restart(std::size_t, const Json& step) {
    // The log belongs to the instance about to be destroyed, so its lines are copied before the
    // reset.
    for (auto& l : app_->host().log().lines())
        log_.push_back({{"level", to_string(l.level)}, {"text", l.text}});
    // The old instance goes before launch() builds the next one, so the two are not alive on the
    // same data folder together.
    app_.reset();
    // Null when the step has no "launch", so a notification that opened an earlier launch does not
    // open this one too.
    launch_.launch = step.value("launch", Json(nullptr));
    launch();
}

void Run::run_advance_clock(std::size_t, const Json& step) {
    // Stored in milliseconds, so 1.5 adds 1500. The device clock shows the jump at its next
    // reading, with no frame run.
    clock_advanced_ms_ += std::llround(step["advance_clock"].get<double>() * 1000.0);
}

void Run::run_note(std::size_t i, const Json& step) {
    notes_.push_back({{"step", i}, {"text", step["note"]}});
}

void Run::run_orientation(std::size_t i, const Json& step) {
    const std::string& o = step["orientation"].get_ref<const std::string&>();
    std::string why = hooks_.orientation ? hooks_.orientation(*app_, o) : "no screen to turn";
    if (!why.empty()) fail(i, "orientation", "orientation", o, nullptr, why);
}

// Reads the state of the last launch, while the frame count, failures and notes cover the whole
// run. It needs a live app_, so it is called after the steps and before the Run ends.
Json Run::report() {
    Json r;
    r["ok"] = failures_.empty();
    r["failures"] = failures_;
    r["scene"] = app_->host().active_scene();
    r["frames"] = total_frames_;
    r["time"] = app_->host().time();
    Json prefs = Json::object();
    for (auto& e : app_->host().service<persist::Storage>().prefs().entries()) {
        bool is_int = e.kind == persist::ProgressStore::Kind::Int;
        // Each entry names its kind, in the same form the "prefs" section accepts, so 1 as an int
        // and 1 as a float stay distinct.
        prefs[e.key] = Json{{is_int ? "int" : "float", is_int ? Json(e.i) : float_json(e.f)}};
    }
    r["prefs"] = prefs;
    // Built by hand because this query does not come from the file and has no entry in queries_.
    Query save;
    save.kind = Query::Kind::Save;
    r["save"] = eval_json(save);
    // Lines of launches ended by a restart come first, followed by those of the current one, which
    // keeps the log in order of time.
    Json log = log_;
    for (auto& l : app_->host().log().lines())
        log.push_back({{"level", to_string(l.level)}, {"text", l.text}});
    r["log"] = log;
    r["notes"] = notes_;
    Json queries = Json::object();
    if (doc_.contains("report"))
        for (auto& t : doc_["report"]) {
            std::string text = t.get<std::string>();
            try {
                queries[text] = eval_json(queries_.at(text));
            } catch (const QueryError& e) {
                // A report query that cannot be answered shows its error in place of a value and
                // is not counted as a failure.
                queries[text] = Json{{"error", e.what()}};
            }
        }
    r["queries"] = queries;
    return r;
}

// Turns the exception of the checks into a message with the file name in front. Shared by go() and
// by ScenarioChecker::check, which runs nothing afterwards.
std::optional<std::string> Run::problem() {
    try {
        check();
    } catch (const Invalid& e) {
        return options_.file.string() + ": " + e.message;
    }
    return std::nullopt;
}

int Run::go() {
    if (auto why = problem()) {
        std::cerr << *why << "\n";
        return 2;
    }

    // A fresh data folder unless one is given; removed afterwards.
    RunDataFolder folder(options_.data_dir, "gravewick-scenario-");
    // Refers into `folder`, so it is valid only while that variable lives, to the end of this
    // function.
    const fs::path& data_dir = folder.path();

    launch_.data_dir = data_dir;
    launch_.assets_dir = options_.assets_dir;
    launch_.settings_file = options_.settings_file;
    // Scripted aims hit exactly where they aim: no aim assist unless the scenario asks for it.
    launch_.settings_overrides = Json{{"play", {{"aim_assist", false}}}};
    // Merged over the default, so {"play": {"aim_assist": true}} turns the assist back on, and
    // other settings are added beside it. By the rules of a merge patch, a null removes a member.
    launch_.settings_overrides.merge_patch(doc_.value("settings", Json::object()));
    // Without a seed the run uses 1, so repeated runs of one file start from the same number.
    launch_.seed = doc_.value("seed", 1ull);
    launch_.fps = fps_;
    launch_.echo_log = !options_.quiet;
    launch_.launch = doc_.value("launch", Json(nullptr));
    clock_start_ = *parse_local_time(doc_.value("clock", std::string(kDefaultClock)));
    // Computed from the total frame count and rounded once, so rounding errors do not add up: at
    // 60 fps one frame reads 17 ms and three read 50, not 51. After 90 frames and an advance of 2
    // s it stands 3500 ms past the start. It captures this, so the Run must outlive its use.
    launch_.device_clock = [this] {
        return LocalTime{clock_start_.ms + std::llround(total_frames_ * 1000.0 / fps_) +
                         clock_advanced_ms_};
    };
    // The checker was given the same function, so types accepted in queries during the check are
    // also registered in the running game.
    launch_.extra_types = options_.extra_types;

    try {
        // Stored state first, as an earlier session of the game would have left it.
        persist::prepare_data_dir(data_dir);
        {
            // The inner block closes the store before launch() starts a game on the same folder.
            auto store = persist::ProgressStore::open(data_dir / persist::Storage::kPrefsFile);
            // A named copy, because items() only refers to its object; called on the temporary
            // that value() returns, it would leave the loop with a dangling reference. The same
            // holds for `files` below.
            const Json prefs = doc_.value("prefs", Json::object());
            for (auto& [k, v] : prefs.items()) {
                // The checks leave four cases, and the whole-number test must come before the
                // last: 7 is stored as an int, while 7.0 ends up as a float.
                if (v.is_object() && v.contains("int"))
                    store.set_int(k, v["int"].get<int32_t>());
                else if (v.is_object())
                    store.set_float(k, v["float"].get<float>());
                else if (v.is_number_integer())
                    store.set_int(k, v.get<int32_t>());
                else
                    store.set_float(k, v.get<float>());
            }
        }
        if (doc_.contains("save"))
            persist::write_file_atomic(data_dir / "gunsData.data", doc_["save"].dump());
        // Written as given, so a save that is not valid JSON can be tried too, which the "save"
        // form cannot express.
        if (doc_.contains("save_text"))
            persist::write_file_atomic(data_dir / "gunsData.data",
                                       doc_["save_text"].get<std::string>());
        // Written after the prefs and the save, so an entry with one of their file names takes
        // their place.
        const Json files = doc_.value("files", Json::object());
        for (auto& [name, text] : files.items())
            persist::write_file_atomic(data_dir / name, text.get<std::string>());
        launch();
    } catch (const std::exception& e) {
        // Covers both preparing the folder and the first launch. No step has run at this point, so
        // no report is written.
        std::cerr << options_.file.string() << ": cannot start: " << e.what() << "\n";
        return 2;
    }

    const Json steps = doc_.value("steps", Json::array());
    for (std::size_t i = 0; i < steps.size(); ++i)
        run_step(i, steps[i]);

    // Members in the order a reader expects them, not sorted.
    Json r = report();
    // Each member goes through text because Json and ordered_json are different types. Only the
    // members listed here reach the output, so a new one in report() must be added to this list
    // too. The order inside each member stays that of Json.
    nlohmann::ordered_json ordered;
    for (const char* k :
         {"ok", "failures", "scene", "frames", "time", "prefs", "save", "log", "notes", "queries"})
        ordered[k] = nlohmann::ordered_json::parse(
            r[k].dump(-1, ' ', false, Json::error_handler_t::replace));
    // Names, keys and files the game read may hold bytes that are not UTF-8: they are shown as
    // U+FFFD, and the report is always written.
    std::string text =
        ordered.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    if (options_.report) {
        try {
            persist::write_file_atomic(*options_.report, text);
        } catch (const std::exception& e) {
            std::cerr << "scenario: cannot write the report: " << e.what() << "\n";
            // A report that cannot be written counts as a failed run even if no step failed.
            return 2;
        }
    } else {
        std::cout << text;
    }
    return failures_.empty() ? 0 : 1;
}

}  // namespace

// Builds what a check needs without starting a game: the type registry, the extra property names
// and the scene list. Throws when the build file cannot be read, which run_scenario turns into
// exit code 2.
ScenarioChecker::ScenarioChecker(const fs::path& assets_dir,
                                 const std::function<void(TypeRegistry&)>& extra_types) {
    register_all_types(registry_);
    // After the standard types, so extra types may name them as bases or field kinds.
    if (extra_types) extra_types(registry_);
    sources_.property_names = scenario_property_names();
    Json build = read_asset_json(assets_dir, "scenes/build.json");
    // A build file without "scenes" gives an empty list, and then no start or load scene passes
    // the check.
    for (auto& n : build.value("scenes", Json::array()))
        build_.push_back(n.get<std::string>());
}

// Parses and validates only, and returns the first problem or nothing. One checker can serve many
// files, since each call makes its own Run.
std::optional<std::string> ScenarioChecker::check(const std::string& text,
                                                  const std::string& file) const {
    Json doc;
    try {
        doc = parse_asset_text(text, file);
    } catch (const LoadError& e) {
        return std::string(e.what());
    }
    // Only the file name is filled in, as the checks use the options for nothing else but the
    // message.
    ScenarioOptions options;
    options.file = file;
    return Run(options, *this, std::move(doc)).problem();
}

int run_scenario(const ScenarioOptions& options) {
    std::error_code ec;
    // Tested first because opening a folder as a stream can succeed on some systems, and the text
    // would then be empty and give a misleading parse error. With `ec` a failed test does not
    // throw; a missing file is reported by the open below.
    if (std::filesystem::is_directory(options.file, ec)) {
        std::cerr << options.file.string() << ": is a folder, not a scenario file\n";
        return 2;
    }
    std::ifstream in(options.file, std::ios::binary);
    if (!in) {
        std::cerr << options.file.string() << ": cannot open\n";
        return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // The registry and the build list, to check the file against before anything runs.
    std::optional<ScenarioChecker> checker;
    try {
        // The optional lets construction happen inside the try while the checker stays alive for
        // the run that refers to it.
        checker.emplace(options.assets_dir, options.extra_types);
    } catch (const std::exception& e) {
        std::cerr << "scenario: " << e.what() << "\n";
        return 2;
    }
    // Limited nesting: everything after the parse walks values recursively.
    Json doc;
    try {
        doc = parse_asset_text(ss.str(), options.file.string());
    } catch (const LoadError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
    // Declared after the checker and therefore destroyed before it, as the references held by the
    // Run require.
    Run run(options, *checker, std::move(doc));
    return run.go();
}

}  // namespace gw
