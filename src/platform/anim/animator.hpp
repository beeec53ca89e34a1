// The animation controller of an animated body: plays the states of its controller definition on
// layer 0, holds the bool / int / float / trigger parameters the game sets, takes transitions
// when their conditions hold, and fires animation events (named operations on the components of
// its own object) as the normalised time passes them. Stepped by the AnimationService in game
// time, so it stands still while the time scale is 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.hpp"
#include "platform/host/component.hpp"

namespace gw {

class AnimationService;
class Animator;

// The playing state of a layer. `name` points into the controller definition and stays valid
// while the animator keeps that definition.
struct AnimatorStateInfo {
    std::string_view name;      // empty: no state (no controller, or a layer other than 0)
    float normalized_time = 0;  // 0 at entry, 1 at the end of one pass; goes on past 1
    float length = 0;           // seconds of one pass at speed 1
    bool loop = false;
    bool is_name(std::string_view n) const { return !name.empty() && name == n; }
};

// The parameter values of an animator as queries see them: {"walking": true, "AnimState": 2}.
// `set` takes the same form (any subset; an unknown name or a value of the wrong kind fails).
struct AnimatorParameterView {
    Animator* owner = nullptr;
};

template <>
struct Codec<AnimatorParameterView> {
    static void read(const Json& j, AnimatorParameterView& v, ReadContext& cx);
    static Json write(const AnimatorParameterView& v, const WriteContext& cx);
    static void remap(AnimatorParameterView&, const RemapContext&) {}
};

// Aligned so that the working state every step touches fills the cache line right after the
// component's own (thousands of bodies step each frame; each costs one line, not three).
class alignas(64) Animator : public Component {
    // One value, read and written as its parameter's type says: f for a Float, i for an Int,
    // i != 0 for a Bool or a Trigger (a set trigger waits for a transition to consume it).
    union Value {
        float f;
        int32_t i;
    };
    static constexpr std::size_t kInlineParameters = 6;

    // --- working state of every step (one cache line) ---
    // Mutable: it is made from the controller on first use, from const readers too.
    mutable Fresh<AnimatorControllerPtr> running_;  // the definition in use
    mutable Fresh<double> time_;                    // normalised time of the current state
    mutable Fresh<int32_t, -1> state_;
    float speed_ = 1;
    mutable Fresh<float> normalized_time_;  // time_, for queries
    mutable Fresh<uint8_t> parameter_count_;
    mutable Fresh<bool, true> entered_;  // events at the entry time are still due
    mutable Fresh<bool> reset_due_;
    mutable Fresh<std::array<Value, kInlineParameters>> inline_values_;

  public:
    // --- settings ---
    // Read when the animator becomes enabled (or on first use): a definition replaced while it
    // is enabled takes over the next time it is enabled.
    AnimatorControllerPtr controller;
    // Off: disabling the animator sends it back to the default state with default parameters
    // (what a re-enabled body expects). On: it resumes where it was.
    bool keep_state_on_disable = false;

    Animator() = default;
    Animator(const Animator&) = default;
    ~Animator() override;
    static void reflect(TypeBuilder<Animator>& t);

    void on_enable() override;
    void on_disable() override;

    // --- playing states (valid at any time; no frame needs to pass) ---
    // Switches to `state` at once at normalised time 0; if it already plays, it goes on. False,
    // with an error logged once per name, when the controller has no such state.
    bool play(std::string_view state);
    // Switches to `state` (restarting it if it plays) at `normalized_time`. [Limits: 0 <= t]
    bool play(std::string_view state, float normalized_time);
    // Layer 0 only: any other layer reports no state.
    AnimatorStateInfo current_state_info(int layer = 0) const;
    bool has_state(std::string_view state) const;

    // --- parameters ---
    // Setting or reading a parameter the controller lacks, or of another type, changes nothing,
    // reads as 0 / false, and logs a warning once per name.
    void set_bool(std::string_view name, bool value);
    void set_integer(std::string_view name, int value);
    void set_float(std::string_view name, float value);
    // Stays set until a transition that tests it is taken (or reset_trigger).
    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    // Reads a Bool, or a Trigger (true while it waits to be consumed).
    bool get_bool(std::string_view name) const;
    int get_integer(std::string_view name) const;
    float get_float(std::string_view name) const;
    bool has_parameter(std::string_view name) const;

    // Playback rate of the whole controller. [Limits: 0 <= speed]
    float speed() const { return speed_; }
    void set_speed(float speed);

    // Advances by `dt` seconds of game time: time, events, then at most one transition.
    // The AnimationService calls it at FramePhase::Animation; tests may call it directly.
    void step(double dt);

  private:
    friend class AnimationService;
    friend struct Codec<AnimatorParameterView>;

    Value& value(std::size_t i) const {
        return parameter_count_ <= kInlineParameters ? inline_values_[i] : heap_values_[i];
    }
    void ensure_ready() const {
        if (reset_due_ || (!running_ && controller)) reset();
    }
    void reset() const;
    void enter(int state, double normalized_time, std::string_view reason);
    // The value of parameter `name` if it has `type` (or is a trigger read as a bool); null
    // (warned once) otherwise. Inline: the game calls it for every body every frame.
    Value* find(std::string_view name, AnimatorParameterType type, const char* what,
                bool trigger_as_bool = false) const {
        ensure_ready();
        int i = running_ ? running_->find_parameter(name) : -1;
        if (i >= 0) {
            AnimatorParameterType t = running_->parameters[static_cast<std::size_t>(i)].type;
            if (t == type || (t == AnimatorParameterType::Trigger && trigger_as_bool))
                return &value(static_cast<std::size_t>(i));
        }
        warn_lookup(name, i, what);
        return nullptr;
    }
    void warn_lookup(std::string_view name, int index, const char* what) const;
    void warn_once(std::string_view name, const std::string& message) const;
    // Fires the events of the current state with normalised times in (lo, hi] (or [lo, hi] when
    // the state was just entered). False when an event changed the state or disabled this.
    bool fire_events(double lo, double hi, bool include_lo);
    bool fire(int event_index);
    bool exit_time_met(const AnimatorTransition& t, double lo, double hi, bool include_lo) const;
    bool conditions_hold(const AnimatorTransition& t) const;
    void take_transitions(double lo, double hi, bool include_lo);
    int state_to_play(std::string_view state);

    // Named operations (arguments by value: the registry decodes into them).
    void op_play(std::string state) { play(state); }
    void op_set_bool(std::string name, bool value) { set_bool(name, value); }
    void op_set_integer(std::string name, int value) { set_integer(name, value); }
    void op_set_float(std::string name, float value) { set_float(name, value); }
    void op_set_trigger(std::string name) { set_trigger(name); }
    void op_reset_trigger(std::string name) { reset_trigger(name); }

    AnimatorParameterView parameters() { return {this}; }

    mutable Fresh<std::vector<Value>> heap_values_;  // when there are more than kInlineParameters
    mutable Fresh<uint32_t> serial_;                 // changes whenever the state changes
    mutable Fresh<std::string> state_name_;          // for queries
    mutable Fresh<std::vector<std::string>> warned_;

    Fresh<AnimationService*> service_;
    Fresh<std::size_t> service_slot_;
};

}  // namespace gw
