/*
 * Turns an animation controller read from JSON into a checked definition that refers to states and
 * parameters by index instead of by name. The reflect methods tie JSON keys to members, the codec
 * fills a fresh object through them, and compile_controller then rejects bad values, sorts events
 * and resolves names. Its steps build on each other: parameter keys and checked states must be in
 * place before transitions are resolved against them. The finished object is handed out as a
 * pointer to const, so that many animators can hold the same one.
 */
#include "platform/anim/animator_controller.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gw {

void AnimatorParameter::reflect(TypeBuilder<AnimatorParameter>& t) {
    t.field("name", &AnimatorParameter::name, "name the game sets it by")
        .field("type", &AnimatorParameter::type, "Float, Int, Bool or Trigger")
        .field("defaultFloat", &AnimatorParameter::default_float, "starting value of a Float")
        .field("defaultInt", &AnimatorParameter::default_int, "starting value of an Int")
        .field("defaultBool", &AnimatorParameter::default_bool, "starting value of a Bool");
}

// Only the authored members are registered. param, int_threshold, on_int and on_trigger are left
// out because compile_controller derives them from these three.
void AnimatorCondition::reflect(TypeBuilder<AnimatorCondition>& t) {
    t.field("parameter", &AnimatorCondition::parameter, "name of the parameter tested")
        .field("mode", &AnimatorCondition::mode, "If, IfNot, Greater, Less, Equals, NotEqual")
        .field("threshold", &AnimatorCondition::threshold,
               "value compared with (not for If/IfNot)");
}

void AnimatorTransition::reflect(TypeBuilder<AnimatorTransition>& t) {
    t.field("from", &AnimatorTransition::from, "source state name, or \"*\" for any state")
        .field("to", &AnimatorTransition::to, "destination state name")
        .field("conditions", &AnimatorTransition::conditions, "all must hold")
        .field("hasExitTime", &AnimatorTransition::has_exit_time,
               "wait for the source state's exit time")
        .field("exitTime", &AnimatorTransition::exit_time,
               "normalised time of the source state at which it may leave")
        .field("canTransitionToSelf", &AnimatorTransition::can_transition_to_self,
               "a \"*\" transition may restart the playing state");
}

void AnimationEvent::reflect(TypeBuilder<AnimationEvent>& t) {
    t.field("time", &AnimationEvent::time, "normalised time of the state, 0..1")
        .field("function", &AnimationEvent::function,
               "named operation called on the components of the animator's object")
        .field("args", &AnimationEvent::args, "arguments of the operation");
}

void AnimatorState::reflect(TypeBuilder<AnimatorState>& t) {
    t.field("name", &AnimatorState::name, "state name (play and transitions use it)")
        .field("length", &AnimatorState::length, "seconds at speed 1, > 0")
        .field("loop", &AnimatorState::loop, "starts over at the end")
        .field("speed", &AnimatorState::speed, "playback rate, >= 0")
        .field("events", &AnimatorState::events, "operations called at normalised times");
}

// Order carries meaning in two of these lists: without a default state the first entry of states
// is entered, and transitions keep their file order in the compiled index lists.
void AnimatorController::reflect(TypeBuilder<AnimatorController>& t) {
    t.field("defaultState", &AnimatorController::default_state,
            "state entered first (empty: the first state)")
        .field("parameters", &AnimatorController::parameters, "bool / int / float / trigger")
        .field("states", &AnimatorController::states, "the states of layer 0")
        .field("transitions", &AnimatorController::transitions, "checked in file order");
}

// Linear scan for an exact match. By the time compile_controller calls it, empty and duplicate
// state names have been refused, so a hit is unambiguous and an empty name finds nothing.
int AnimatorController::find_state(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {
// Built in a register: a short copy through memory would stall the load that follows it.
uint64_t name_key(std::string_view s) {
    // Starts at zero so that the bytes a short name does not fill are the same for every name of
    // that length.
    uint64_t k = 0;
    if (s.size() >= sizeof k) {
        std::memcpy(&k, s.data(), sizeof k);
        return k;
    }
    // At most 7 characters get here, so the largest shift is 48 bits. "run" gives 0x6e7572, with
    // the first character in the lowest byte. The cast to unsigned char keeps a byte above 127
    // from sign-extending over the rest of the key.
    for (std::size_t i = 0; i < s.size(); ++i)
        k |= static_cast<uint64_t>(static_cast<unsigned char>(s[i])) << (8 * i);
    return k;
}
}  // namespace

int AnimatorController::find_parameter(std::string_view name) const {
    // Keys and parameters run in parallel, and differing sizes mean the keys were not built for
    // this list. The test sees only a changed count, so renaming a parameter in place calls for
    // another compile_controller before lookups by name.
    if (parameter_keys.size() != parameters.size()) {  // not compiled
        for (std::size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i].name == name) return static_cast<int>(i);
        return -1;
    }
    const uint64_t key = name_key(name);
    for (std::size_t i = 0; i < parameter_keys.size(); ++i) {
        const ParameterKey& k = parameter_keys[i];
        // Up to 8 bytes, equal size and equal key already prove equal names, so the string compare
        // is skipped. Longer names may share their first 8 bytes, as "move_speed_x" and
        // "move_speed_y" do, and need the full compare. The size test also separates short names
        // that differ only by trailing zero bytes.
        if (k.size == name.size() && k.prefix == key &&
            (name.size() <= sizeof key || parameters[i].name == name))
            return static_cast<int>(i);
    }
    return -1;
}

namespace {

// Lists the names for error messages, as in "Idle, Run". An empty result stands for "first entry",
// which holds because names are checked to be non-empty before this is called.
std::string state_names(const AnimatorController& c) {
    std::string out;
    for (auto& s : c.states)
        out += (out.empty() ? "" : ", ") + s.name;
    return out;
}

// 4 rather than 4.0 in messages; other values as short as they read back.
std::string number(float f) {
    // The finite and magnitude tests guard the cast: converting NaN, infinity or a value too large
    // for long long would be undefined.
    if (std::isfinite(f) && f == std::floor(f) && std::fabs(f) < 1e9)
        return std::to_string(static_cast<long long>(f));
    return float_json(f).dump();
}

const char* mode_name(AnimatorConditionMode m) {
    switch (m) {
        case AnimatorConditionMode::If:
            return "If";
        case AnimatorConditionMode::IfNot:
            return "IfNot";
        case AnimatorConditionMode::Greater:
            return "Greater";
        case AnimatorConditionMode::Less:
            return "Less";
        case AnimatorConditionMode::Equals:
            return "Equals";
        case AnimatorConditionMode::NotEqual:
            return "NotEqual";
    }
    // Reached only with a value that is none of the enumerators.
    return "?";
}

// The modes that make sense for each parameter type, and the hint given when one does not.
bool mode_fits(AnimatorParameterType t, AnimatorConditionMode m, const char*& hint) {
    using M = AnimatorConditionMode;
    // The hint is set before the verdict, so the caller has it ready for its message when the
    // result is false.
    switch (t) {
        case AnimatorParameterType::Trigger:
            hint = "If";
            return m == M::If;
        case AnimatorParameterType::Bool:
            hint = "If or IfNot";
            return m == M::If || m == M::IfNot;
        case AnimatorParameterType::Float:
            hint = "Greater or Less";
            return m == M::Greater || m == M::Less;
        case AnimatorParameterType::Int:
            hint = "Greater, Less, Equals or NotEqual";
            return m == M::Greater || m == M::Less || m == M::Equals || m == M::NotEqual;
    }
    return false;
}

// True when some registered component type offers `op` taking `arity` arguments.
bool some_component_has(const TypeRegistry& r, const std::string& op, std::size_t arity,
                        bool& name_known) {
    // name_known is only ever raised here, so the caller must start it at false. A match on the
    // name with the wrong arity does not end the search, since another component type may offer
    // the same name with the right one; the flag then lets the message tell a wrong argument count
    // from an unknown operation.
    for (const TypeInfo* t : r.types()) {
        if (!t->is_component) continue;
        for (auto& o : t->ops) {
            if (o.name != op) continue;
            name_known = true;
            if (o.arity == arity) return true;
        }
    }
    return false;
}

}  // namespace

void compile_controller(AnimatorController& c, const ReadContext& cx) {
    // Must hold before anything else: default_index falls back to 0, which needs a first state to
    // point at.
    if (c.states.empty()) cx.at("states").fail("a controller needs at least one state");

    ReadContext params = cx.at("parameters");
    if (c.parameters.size() > 255) params.fail("a controller has at most 255 parameters");
    for (std::size_t i = 0; i < c.parameters.size(); ++i) {
        const AnimatorParameter& p = c.parameters[i];
        if (p.name.empty()) params.at(i).at("name").fail("a parameter needs a name");
        // Compares with the earlier entries only, so the error is placed on the second of two
        // equal names.
        for (std::size_t k = 0; k < i; ++k)
            if (c.parameters[k].name == p.name)
                params.at(i).at("name").fail("parameter '" + p.name + "' is defined twice");
    }

    // Built before the transitions are handled, because resolving their conditions goes through
    // find_parameter. Clearing first lets the same controller be compiled again without doubling
    // the keys.
    c.parameter_keys.clear();
    for (const AnimatorParameter& p : c.parameters)
        c.parameter_keys.push_back({name_key(p.name), static_cast<uint32_t>(p.name.size())});

    ReadContext states = cx.at("states");
    c.first_event.clear();
    std::size_t events = 0;
    for (std::size_t i = 0; i < c.states.size(); ++i) {
        AnimatorState& s = c.states[i];
        ReadContext at = states.at(i);
        if (s.name.empty()) at.at("name").fail("a state needs a name");
        // Transitions use "*" as their wildcard source, so a state of that name could never be
        // told apart from it.
        if (s.name == "*") at.at("name").fail("\"*\" stands for any state and cannot name one");
        for (std::size_t k = 0; k < i; ++k)
            if (c.states[k].name == s.name)
                at.at("name").fail("state '" + s.name + "' is defined twice");
        // Written as a negated comparison so that NaN fails too; length <= 0 would let it through.
        // The same form is used for speed, event times and exit times.
        if (!(s.length > 0))
            at.at("length").fail("length must be greater than 0 seconds, got " + number(s.length));
        // Comes after the length check, which rules out a division by zero. A length of 2 gives
        // 0.5.
        s.inverse_length = 1 / s.length;
        if (!(s.speed >= 0)) at.at("speed").fail("speed must be 0 or more, got " + number(s.speed));
        // The events are checked before they are sorted, so the index in an error path is the
        // position in the file.
        for (std::size_t e = 0; e < s.events.size(); ++e) {
            const AnimationEvent& ev = s.events[e];
            ReadContext eat = at.at("events").at(e);
            if (!(ev.time >= 0 && ev.time <= 1))
                eat.at("time").fail("an event's time is a normalised time from 0 to 1, got " +
                                    number(ev.time));
            if (ev.function.empty()) eat.at("function").fail("an event needs a function name");
            // Without a registry there is nothing to look operations up in, and the event's
            // function name is accepted as it is.
            if (cx.registry) {
                bool name_known = false;
                std::size_t arity = ev.args.list.size();
                if (!some_component_has(*cx.registry, ev.function, arity, name_known))
                    eat.at("function")
                        .fail("no component type has an operation '" + ev.function + "'" +
                              (name_known ? " taking " + std::to_string(arity) + " argument(s)"
                                          : std::string()));
            }
        }
        // Events of a state fire in time order; equal times keep their file order.
        std::stable_sort(
            s.events.begin(), s.events.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        // Offset of this state's events in one numbering across all states. States with 2, 0 and 3
        // events get 0, 2 and 2, and the total is 5. Within a state the number follows the sorted
        // order.
        c.first_event.push_back(static_cast<int>(events));
        events += s.events.size();
    }
    // Sized by that total, so first_event of a state plus the position of an event in it is a
    // valid index.
    c.event_reported.assign(events, 0);

    if (c.default_state.empty()) {
        c.default_index = 0;
    } else {
        // Resolved only after the loop above, when names are known to be unique.
        c.default_index = c.find_state(c.default_state);
        if (c.default_index < 0)
            cx.at("defaultState")
                .fail("unknown state '" + c.default_state + "' (states: " + state_names(c) + ")");
    }

    ReadContext transitions = cx.at("transitions");
    c.any_state_transitions.clear();
    c.transitions_by_state.assign(c.states.size(), {});
    for (std::size_t i = 0; i < c.transitions.size(); ++i) {
        AnimatorTransition& t = c.transitions[i];
        ReadContext at = transitions.at(i);
        if (t.from.empty())
            at.at("from").fail("a transition needs a source state (a name, or \"*\" for any)");
        if (t.from == "*") {
            // -1 marks the wildcard here, while a failed lookup also yields -1; the two stay apart
            // because the lookup runs only for other names and its -1 is rejected at once.
            t.from_index = -1;
        } else {
            t.from_index = c.find_state(t.from);
            if (t.from_index < 0)
                at.at("from").fail("unknown state '" + t.from + "' (states: " + state_names(c) +
                                   ")");
        }
        // "*" is no destination: no state can bear that name, so it fails as unknown, and so does
        // an empty one.
        t.to_index = c.find_state(t.to);
        if (t.to_index < 0)
            at.at("to").fail("unknown state '" + t.to + "' (states: " + state_names(c) + ")");
        if (t.has_exit_time && !(t.exit_time >= 0))
            at.at("exitTime").fail("exit time must be 0 or more, got " + number(t.exit_time));
        if (t.conditions.empty() && !t.has_exit_time)
            at.fail("a transition needs a condition or an exit time, or it could never be taken");
        for (std::size_t k = 0; k < t.conditions.size(); ++k) {
            AnimatorCondition& cond = t.conditions[k];
            ReadContext cat = at.at("conditions").at(k);
            cond.param = c.find_parameter(cond.parameter);
            // fail has to leave this function: the next statement uses param as an index, and -1
            // would become a huge one.
            if (cond.param < 0)
                cat.at("parameter").fail("unknown parameter '" + cond.parameter + "'");
            AnimatorParameterType type = c.parameters[static_cast<std::size_t>(cond.param)].type;
            cond.on_int = type == AnimatorParameterType::Int;
            cond.on_trigger = type == AnimatorParameterType::Trigger;
            // lround takes halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3. It is
            // filled in for every parameter type but has meaning only where on_int is set.
            cond.int_threshold = static_cast<int>(std::lround(cond.threshold));
            const char* hint = "";
            if (!mode_fits(type, cond.mode, hint))
                cat.at("mode").fail(std::string("condition ") + mode_name(cond.mode) +
                                    " does not apply to the " + type_name(type) + " parameter '" +
                                    cond.parameter + "' (use " + hint + ")");
        }
        // Visiting transitions in ascending order keeps each list in file order. With 0 from Idle,
        // 1 from "*" and 2 from Idle, Idle's list is {0, 2} and the any-state list is {1}.
        if (t.from_index < 0)
            c.any_state_transitions.push_back(static_cast<int>(i));
        else
            c.transitions_by_state[static_cast<std::size_t>(t.from_index)].push_back(
                static_cast<int>(i));
    }
}

void Codec<AnimatorControllerPtr>::read(const Json& j, AnimatorControllerPtr& v, ReadContext& cx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    // Filled and compiled through a mutable pointer first; v receives it only at the end, so a
    // load that fails by exception leaves v as it was.
    auto c = std::make_shared<AnimatorController>();
    read_record(record_info(typeid(AnimatorController), cx.registry), c.get(), j, cx);
    compile_controller(*c, cx);
    v = std::move(c);
}

Json Codec<AnimatorControllerPtr>::write(const AnimatorControllerPtr& v, const WriteContext& cx) {
    // An empty pointer is written as JSON null, which read turns back into an empty pointer.
    if (!v) return nullptr;
    return write_record(record_info(typeid(AnimatorController), cx.registry), v.get(), cx);
}

const char* type_name(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "Float";
        case AnimatorParameterType::Int:
            return "Int";
        case AnimatorParameterType::Bool:
            return "Bool";
        case AnimatorParameterType::Trigger:
            return "Trigger";
    }
    return "?";
}

}  // namespace gw
