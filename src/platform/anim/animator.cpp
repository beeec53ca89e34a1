/*
 * Builds an animator's working state from its controller definition and moves it forward one time
 * window per step. The state is made lazily: setters, queries and play first perform a pending
 * reset, so they work before a frame has passed. A step stores the new time, fires the events
 * inside the window it swept, and only then tests transitions, so a parameter set by an event
 * counts in the same step. Events run arbitrary operations that may call back into the animator;
 * serial_ and a held reference to the definition let the step notice this and stop.
 */
#include "platform/anim/animator.hpp"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_service.hpp"
#include "platform/data/refs.hpp"
#include "platform/host/host.hpp"
#include "platform/host/object.hpp"

namespace gw {

Json Codec<AnimatorParameterView>::write(const AnimatorParameterView& v, const WriteContext&) {
    Json out = Json::object();
    const Animator* a = v.owner;
    if (!a) return out;
    // A query may come before the first step; this makes it see the controller's defaults instead
    // of an empty object.
    a->ensure_ready();
    if (!a->running_) return out;
    const auto& defs = a->running_->parameters;
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const Animator::Value& x = a->value(i);
        switch (defs[i].type) {
            case AnimatorParameterType::Float:
                out[defs[i].name] = float_json(x.f);
                break;
            case AnimatorParameterType::Int:
                out[defs[i].name] = x.i;
                break;
            // Bool and Trigger both live in i, so a trigger still waiting to be consumed shows as
            // true.
            default:
                out[defs[i].name] = x.i != 0;
                break;
        }
    }
    return out;
}

void Codec<AnimatorParameterView>::read(const Json& j, AnimatorParameterView& v, ReadContext& cx) {
    if (!j.is_object()) cx.fail(std::string("expected {name: value}, got ") + json_kind(j));
    Animator* a = v.owner;
    a->ensure_ready();
    for (auto& [name, value] : j.items()) {
        ReadContext at = cx.at(name);
        int i = a->running_ ? a->running_->find_parameter(name) : -1;
        // The index is used unchecked below, so an unknown name has to end the read here.
        if (i < 0) at.fail("the animator has no parameter '" + name + "'");
        Animator::Value& x = a->value(static_cast<std::size_t>(i));
        switch (a->running_->parameters[static_cast<std::size_t>(i)].type) {
            case AnimatorParameterType::Float:
                Codec<float>::read(value, x.f, at);
                break;
            case AnimatorParameterType::Int:
                Codec<int32_t>::read(value, x.i, at);
                break;
            default: {
                // Decoded through a local because the slot holds an int32_t. For a trigger, true
                // sets it and false clears it.
                bool b = false;
                Codec<bool>::read(value, b, at);
                x.i = b;
            }
        }
    }
}

// The operation names given here are what animation events look up too. The animator is a
// component of its own object, so an event can call Play on the very animator that is firing it.
void Animator::reflect(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller,
            "states, parameters and transitions (a record, often an include of assets/data)")
        .field("keepStateOnDisable", &Animator::keep_state_on_disable,
               "resume where it was when enabled again (off: back to the default state)")
        .state("state", &Animator::state_name_, "name of the state playing on layer 0")
        .state("normalizedTime", &Animator::normalized_time_,
               "normalised time of that state (1 = one pass)")
        .state_view("parameters", &Animator::parameters, "current parameter values by name")
        .state("speed", &Animator::speed_, "playback rate of the whole controller")
        .op("Play", &Animator::op_play)
        .op("SetBool", &Animator::op_set_bool)
        .op("SetInteger", &Animator::op_set_integer)
        .op("SetFloat", &Animator::op_set_float)
        .op("SetTrigger", &Animator::op_set_trigger)
        .op("ResetTrigger", &Animator::op_reset_trigger);
}

Animator::~Animator() {
    // The service keeps raw pointers, so an animator still listed there has to leave before its
    // memory goes.
    if (service_) service_->remove(*this);
}

void Animator::on_enable() {
    host().service<AnimationService>().add(*this);
    // Compares which definition is in use, not its contents. This is also where a controller
    // cleared to null takes effect: ensure_ready alone resets a null running_ only if there is a
    // controller.
    if (running_ != controller) reset_due_ = true;
    ensure_ready();
}

void Animator::on_disable() {
    if (service_) service_->remove(*this);
    // Only marked here; the next access performs the reset. A parameter set while disabled
    // therefore resets first, then stores its value, and that value survives re-enabling unless
    // the controller was replaced as well.
    if (!keep_state_on_disable) reset_due_ = true;
}

// ---------------------------------------------------------------------------------------------
// Working state

void Animator::reset() const {
    running_ = controller;
    reset_due_ = false;
    const AnimatorController* c = running_.get();
    const std::size_t n = c ? c->parameters.size() : 0;
    // Set before the loop below, because value() chooses between inline and heap storage by this
    // count.
    parameter_count_ = static_cast<uint8_t>(n);
    inline_values_.fill(Value{.f = 0});
    // Storage is one or the other, not split: 6 parameters stay inline, while 7 put all seven on
    // the heap.
    heap_values_.assign(n > kInlineParameters ? n : 0, Value{.f = 0});
    for (std::size_t i = 0; i < n; ++i) {
        const AnimatorParameter& p = c->parameters[i];
        Value& v = value(i);
        switch (p.type) {
            case AnimatorParameterType::Float:
                v.f = p.default_float;
                break;
            case AnimatorParameterType::Int:
                v.i = p.default_int;
                break;
            case AnimatorParameterType::Bool:
                v.i = p.default_bool;
                break;
            case AnimatorParameterType::Trigger:
                // Triggers have no default and start unset.
                v.i = 0;
                break;
        }
    }
    // -1 means no controller, and step and current_state_info test for it before they touch
    // running_. With a controller, default_index must be a valid index, as the state's name is
    // read through it below.
    state_ = c ? c->default_index : -1;
    time_ = 0;
    entered_ = true;
    ++serial_;
    state_name_ = c ? c->states[static_cast<std::size_t>(state_)].name : std::string();
    normalized_time_ = 0;
}

// The one place that changes state.
void Animator::enter(int state, double normalized_time, std::string_view reason) {
    const std::string& to = running_->states[static_cast<std::size_t>(state)].name;
    // Logged before the fields change, since state_name_ is still the state being left.
    if (host().log().wants(LogLevel::Debug))
        host().log().debug(object().path() + ": " + state_name_ + " -> " + to + ": " +
                           std::string(reason));
    state_ = state;
    time_ = normalized_time;
    // Makes the next window include its lower end. Without it an event exactly at the entry time,
    // such as 0, would fall outside (lo, hi] and be missed.
    entered_ = true;
    // Advances even when the same state is entered again, so a restart made by an event is noticed
    // too.
    ++serial_;
    state_name_ = to;
    normalized_time_ = static_cast<float>(normalized_time);
}

void Animator::warn_once(std::string_view key, const std::string& message) const {
    // The key is the name alone, so a wrong set_bool followed by a wrong get_float on one name
    // logs once. A reset does not clear the list.
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.emplace_back(key);
    host().log().warning(message);
}

// ---------------------------------------------------------------------------------------------
// Playing states

int Animator::state_to_play(std::string_view state) {
    ensure_ready();
    int i = running_ ? running_->find_state(state) : -1;
    // Done here and not through warn_once because this is logged as an error; the message is also
    // built only for a name that is new.
    if (i < 0 && std::find(warned_.begin(), warned_.end(), state) == warned_.end()) {
        warned_.emplace_back(state);
        host().log().error(object().path() + ": the animator has no state '" + std::string(state) +
                           "' to play");
    }
    return i;
}

bool Animator::play(std::string_view state) {
    int i = state_to_play(state);
    if (i < 0) return false;
    // A state already playing keeps its time and its pending entry events, so calling this every
    // frame does not restart it.
    if (i != state_) enter(i, 0, "play");
    return true;
}

bool Animator::play(std::string_view state, float normalized_time) {
    int i = state_to_play(state);
    if (i < 0) return false;
    // Negative, infinite and NaN times become 0. Values above 1 are kept: 2.5 starts a looping
    // state halfway through its third pass.
    enter(i, std::isfinite(normalized_time) ? std::max(0.f, normalized_time) : 0, "play");
    return true;
}

AnimatorStateInfo Animator::current_state_info(int layer) const {
    ensure_ready();
    // A state_ of -1 also covers a null running_, which the next line would dereference.
    if (layer != 0 || state_ < 0) return {};
    const AnimatorState& s = running_->states[static_cast<std::size_t>(state_)];
    return {s.name, static_cast<float>(time_), s.length, s.loop};
}

bool Animator::has_state(std::string_view state) const {
    ensure_ready();
    return running_ && running_->find_state(state) >= 0;
}

bool Animator::has_parameter(std::string_view name) const {
    ensure_ready();
    return running_ && running_->find_parameter(name) >= 0;
}

void Animator::set_speed(float speed) {
    // A negative or non-finite rate becomes 0, so this factor cannot turn time backwards; the
    // window tests need lo <= hi.
    speed_ = std::isfinite(speed) ? std::max(0.f, speed) : 0;
}

// ---------------------------------------------------------------------------------------------
// Parameters

void Animator::warn_lookup(std::string_view name, int i, const char* what) const {
    // An index of 0 or more means the parameter exists but has another type; otherwise the name is
    // unknown.
    if (i >= 0) {
        AnimatorParameterType t = running_->parameters[static_cast<std::size_t>(i)].type;
        warn_once(name, object().path() + ": " + what + " on the " + type_name(t) + " parameter '" +
                            std::string(name) + "' changes nothing");
    } else {
        warn_once(name,
                  object().path() + ": the animator has no parameter '" + std::string(name) + "'");
    }
}

void Animator::set_bool(std::string_view name, bool v) {
    // find returns null, having warned, when the name or type does not fit, and the write is
    // dropped. The same holds for the other setters.
    if (Value* p = find(name, AnimatorParameterType::Bool, "set_bool")) p->i = v;
}
void Animator::set_integer(std::string_view name, int v) {
    if (Value* p = find(name, AnimatorParameterType::Int, "set_integer")) p->i = v;
}
void Animator::set_float(std::string_view name, float v) {
    if (Value* p = find(name, AnimatorParameterType::Float, "set_float")) p->f = v;
}
void Animator::set_trigger(std::string_view name) {
    // A flag, not a count: setting it twice before a transition consumes it still allows one
    // transition.
    if (Value* p = find(name, AnimatorParameterType::Trigger, "set_trigger")) p->i = 1;
}
void Animator::reset_trigger(std::string_view name) {
    if (Value* p = find(name, AnimatorParameterType::Trigger, "reset_trigger")) p->i = 0;
}
bool Animator::get_bool(std::string_view name) const {
    // The last argument lets a Trigger be read as a bool; set_bool does not pass it and so refuses
    // triggers.
    const Value* p = find(name, AnimatorParameterType::Bool, "get_bool", true);
    return p && p->i != 0;
}
int Animator::get_integer(std::string_view name) const {
    const Value* p = find(name, AnimatorParameterType::Int, "get_integer");
    return p ? p->i : 0;
}
float Animator::get_float(std::string_view name) const {
    const Value* p = find(name, AnimatorParameterType::Float, "get_float");
    return p ? p->f : 0.f;
}

// ---------------------------------------------------------------------------------------------
// Stepping

void Animator::step(double dt) {
    if (reset_due_) reset();  // a step outside the service's (tests) may come first
    // Returns before entered_ is spent, so entry events wait until time runs. Written as a
    // negation so that a NaN dt is refused too.
    if (state_ < 0 || !(dt > 0)) return;
    const AnimatorState& s = running_->states[static_cast<std::size_t>(state_)];
    double lo = time_;
    // Seconds become passes: with both speeds 1 and inverse_length 0.5, a dt of 0.1 moves the time
    // on by 0.05.
    double hi = lo + dt * speed_ * s.speed * s.inverse_length;
    bool include_lo = entered_;
    // Cleared, and the new time stored, before any event fires. An event may enter another state,
    // and writing these afterwards would overwrite that state's time and lose its entry events.
    entered_ = false;
    time_ = hi;
    normalized_time_ = static_cast<float>(hi);
    // On false the window belongs to a state that was left, or the animator is disabled, so no
    // transition may be tested against it.
    if (!fire_events(lo, hi, include_lo)) return;
    take_transitions(lo, hi, include_lo);
}

bool Animator::fire_events(double lo, double hi, bool include_lo) {
    // For a looping state, an event at 0.2 and the window (0.9, 2.3] try passes 0, 1 and 2: 0.2
    // lies outside, 1.2 and 2.2 fire. The first false from fire ends the sweep, dropping the
    // events after it.
    const AnimatorState& s = running_->states[static_cast<std::size_t>(state_)];
    if (s.events.empty()) return true;
    if (!s.loop) {
        for (std::size_t i = 0; i < s.events.size(); ++i)
            if (time_passed(s.events[i].time, lo, hi, include_lo) && !fire(static_cast<int>(i)))
                return false;
        return true;
    }
    // Every pass of the loop that this step touched, so a long frame skips nothing.
    for (double k = std::floor(lo), last = std::floor(hi); k <= last; ++k)
        for (std::size_t i = 0; i < s.events.size(); ++i)
            if (time_passed(k + s.events[i].time, lo, hi, include_lo) && !fire(static_cast<int>(i)))
                return false;
    return true;
}

bool Animator::fire(int event_index) {
    // Held for the call: an event may replace or drop this animator's definition.
    const AnimatorControllerPtr keep = running_;
    // References go through keep, so the event and its arguments stay valid even if running_
    // changes during a call.
    const AnimatorController& c = *keep;
    const AnimatorState& s = c.states[static_cast<std::size_t>(state_)];
    const AnimationEvent& ev = s.events[static_cast<std::size_t>(event_index)];
    Host& h = host();
    const uint32_t serial = serial_;
    const TypeRegistry* reg = registry_of(h);
    int receivers = 0;
    if (reg) {
        // Every component that has the operation hears the event, in the object's order.
        for (const Ref<Component>& r : h.service<AnimationService>().receivers_of(object())) {
            Component* comp = r.get();
            // An earlier receiver of this same event may have removed this component since the
            // snapshot.
            if (!comp || comp->destroyed()) continue;
            const TypeInfo* t = reg->type_of(*comp);
            if (!t || !t->find_op(ev.function)) continue;
            // Counted for having the operation, whatever the call then does. Later receivers still
            // hear the event even if this one changes the state; that is checked after the loop.
            ++receivers;
            h.guard("animation event",
                    [&] { call_operation(*reg, *comp, ev.function, ev.args.list, h); });
        }
    }
    if (receivers == 0) {
        // The report flags are one flat list over all states: with first_event 3 for this state,
        // its event 2 uses slot 5.
        std::size_t flat =
            static_cast<std::size_t>(c.first_event[static_cast<std::size_t>(state_)] + event_index);
        if (!c.event_reported[flat]) {
            // The mark sits in the definition, so animators sharing it report the event once
            // between them.
            c.event_reported[flat] = 1;
            h.log().error(object().path() + ": animation event '" + ev.function + "' of state '" +
                          s.name + "' has no receiver: no component there has that operation");
        }
    }
    // The serial catches a change or restart of the state, the pointer a replaced definition, and
    // the last test an animator or object switched off by the event.
    return serial == serial_ && running_ == keep && is_active_and_enabled();
}

bool Animator::exit_time_met(const AnimatorTransition& t, double lo, double hi,
                             bool include_lo) const {
    const AnimatorState& s = running_->states[static_cast<std::size_t>(state_)];
    double e = t.exit_time;
    // Below 1 the exit time comes round in each pass: 0.75 with the window (1.7, 1.8] is met at
    // 1.75.
    if (s.loop && e < 1) {
        for (double k = std::floor(lo), last = std::floor(hi); k <= last; ++k)
            if (time_passed(k + e, lo, hi, include_lo)) return true;
        return false;
    }
    // From 1 up it is a single moment: 2.5 is met once, in the third pass. If the conditions fail
    // in that step, the chance is gone until the state is entered again.
    if (s.loop) return time_passed(e, lo, hi, include_lo);
    // Without a loop it stays met once reached, so conditions may come true later.
    return hi >= e;
}

bool Animator::conditions_hold(const AnimatorTransition& t) const {
    // All conditions must hold; an empty list holds, leaving the exit time, if there is one, to
    // decide.
    for (const AnimatorCondition& cond : t.conditions) {
        const Value& p = value(static_cast<std::size_t>(cond.param));
        bool ok = false;
        switch (cond.mode) {
            case AnimatorConditionMode::If:
                ok = p.i != 0;
                break;
            case AnimatorConditionMode::IfNot:
                ok = p.i == 0;
                break;
            case AnimatorConditionMode::Greater:
                // An Int has to be read through i and converted, since its bits read as f would be
                // another number. An Int of 2 passes a threshold of 1.5.
                ok = (cond.on_int ? static_cast<float>(p.i) : p.f) > cond.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = (cond.on_int ? static_cast<float>(p.i) : p.f) < cond.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = p.i == cond.int_threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = p.i != cond.int_threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::take_transitions(double lo, double hi, bool include_lo) {
    const AnimatorController& c = *running_;
    auto try_list = [&](const std::vector<int>& list, bool any_state) {
        for (int index : list) {
            const AnimatorTransition& t = c.transitions[static_cast<std::size_t>(index)];
            // Without this, a Bool that stays true would re-enter its target at each step and hold
            // it at time 0.
            if (any_state && t.to_index == state_ && !t.can_transition_to_self) continue;
            if (t.has_exit_time && !exit_time_met(t, lo, hi, include_lo)) continue;
            if (!conditions_hold(t)) continue;
            // The reason is text for the debug log only: built only when that wants it, so a
            // crowd's transitions allocate nothing.
            const bool say = host().log().wants(LogLevel::Debug);
            std::string reason;
            if (say && t.conditions.empty()) reason = "exit time";
            for (const AnimatorCondition& cond : t.conditions) {
                if (say) reason += (reason.empty() ? "" : ", ") + cond.parameter;
                // Only the transition being taken consumes its triggers; one rejected above leaves
                // them set.
                if (cond.on_trigger) value(static_cast<std::size_t>(cond.param)).i = 0;  // used
            }
            // Starts at 0 even when the step ran past the exit time: leaving at 0.75 with hi at
            // 0.8 carries nothing over.
            enter(t.to_index, 0, reason);
            return true;
        }
        return false;
    };
    // Any-state transitions win over the state's own, and in each list the first that fits.
    // Returning matters because state_ has changed: the lookup below would test the new state's
    // transitions against the old window.
    if (try_list(c.any_state_transitions, true)) return;
    try_list(c.transitions_by_state[static_cast<std::size_t>(state_)], false);
}

}  // namespace gw
