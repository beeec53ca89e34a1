// The definition of an animation controller: its parameters, its states (length, looping, speed,
// events at normalised times) and the transitions between them. Read from scene files (often
// brought in from assets/data/ with {"include": ...}), checked once when read, and shared by
// every animator that uses it: copies of a template share one definition.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/registry.hpp"

namespace gw {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

// If / IfNot test a bool or trigger; Greater / Less a float or int; Equals / NotEqual an int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// Arguments of a named operation, as the JSON values a scene file gives (a list), kept in the
// form gw::call_operation takes so that firing an event copies nothing.
struct OpArgs {
    std::vector<Json> list;
};

template <>
struct Codec<OpArgs> {
    static void read(const Json& j, OpArgs& v, ReadContext& cx) {
        if (!j.is_array()) cx.fail(std::string("args must be a list, got ") + json_kind(j));
        v.list.assign(j.begin(), j.end());
    }
    static Json write(const OpArgs& v, const WriteContext&) {
        Json a = Json::array();
        for (const Json& e : v.list)
            a.push_back(e);
        return a;
    }
    static void remap(OpArgs&, const RemapContext&) {}
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float default_float = 0;
    int default_int = 0;
    bool default_bool = false;  // bools only; a trigger always starts unset

    static void reflect(TypeBuilder<AnimatorParameter>& t);
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;  // Greater / Less / Equals / NotEqual compare with it (ints: rounded)

    // compiled
    int param = -1;           // index into the controller's parameters
    int int_threshold = 0;    // threshold rounded, for Equals / NotEqual
    bool on_int = false;      // the parameter is an Int
    bool on_trigger = false;  // the parameter is a Trigger: taking the transition consumes it

    static void reflect(TypeBuilder<AnimatorCondition>& t);
};

// From one state ("*": from any state) to another, when every condition holds and, with an exit
// time, once the source state has reached that normalised time.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool has_exit_time = false;
    // Normalised time of the source state. A looping state meets an exit time below 1 each time
    // a pass goes by it, and one of 1 or more once, when it is passed; a state that does not
    // loop meets it from that time on.
    float exit_time = 1;
    // Only for "*" transitions: whether one may restart the state that is already playing.
    bool can_transition_to_self = false;

    int from_index = -1;  // compiled: -1 for any state
    int to_index = -1;

    static void reflect(TypeBuilder<AnimatorTransition>& t);
};

// Calls `function` (a named operation) with `args` on every component of the animator's object
// that has it, when the state's normalised time passes `time` (on every loop).
struct AnimationEvent {
    float time = 0;  // normalised, 0..1
    std::string function;
    OpArgs args;

    static void reflect(TypeBuilder<AnimationEvent>& t);
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds at speed 1 [Limits: 0 < length]
    bool loop = false;
    float speed = 1;                     // [Limits: 0 <= speed]
    std::vector<AnimationEvent> events;  // sorted by time once compiled

    float inverse_length = 1;  // compiled: 1 / length

    static void reflect(TypeBuilder<AnimatorState>& t);
};

struct AnimatorController {
    std::string default_state;  // empty: the first state
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    // --- compiled by compile_controller ---
    int default_index = 0;
    std::vector<int> any_state_transitions;              // indices into transitions, in file order
    std::vector<std::vector<int>> transitions_by_state;  // per state, in file order
    std::vector<int> first_event;                        // per state: index of its first event
    struct ParameterKey {
        uint64_t prefix;  // the name's first 8 bytes
        uint32_t size;
    };
    std::vector<ParameterKey> parameter_keys;  // per parameter, for quick lookups
    // One flag per event (all states, in order): its missing receiver has been reported. The only
    // thing that changes in a shared definition, so that a fault is logged once, not per copy.
    mutable std::vector<char> event_reported;

    int find_state(std::string_view name) const;
    // The game sets parameters by name every frame: the lookup compares lengths and the first
    // 8 bytes before it compares strings.
    int find_parameter(std::string_view name) const;

    static void reflect(TypeBuilder<AnimatorController>& t);
};

// Checks a definition read from a file and fills in its compiled part. Faults fail `cx` (a
// LoadError naming the JSON path of the offending value): a state without a name or with a
// length <= 0, duplicate names, unknown states or parameters in transitions, a condition that
// does not fit its parameter's type, an event time outside 0..1, an event operation that no
// registered component type has (with that many arguments).
void compile_controller(AnimatorController& c, const ReadContext& cx);

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

template <>
struct Codec<AnimatorControllerPtr> {
    static void read(const Json& j, AnimatorControllerPtr& v, ReadContext& cx);
    static Json write(const AnimatorControllerPtr& v, const WriteContext& cx);
    static void remap(AnimatorControllerPtr&, const RemapContext&) {}
};

// "Float", "Int", "Bool", "Trigger": for messages.
const char* type_name(AnimatorParameterType t);

}  // namespace gw
