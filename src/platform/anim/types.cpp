/*
 * Tells the type registry which string names each value of the animation enums, and under which
 * names the animation records and components are known. Every string is written out by hand beside
 * its C++ value, so renaming an enumerator leaves the registered name as it was, and a new
 * enumerator has no name here until a pair is added for it.
 */
#include "platform/anim/types.hpp"

#include "platform/anim/animator.hpp"
#include "platform/anim/timeline.hpp"

namespace gw {

void register_anim_types(TypeRegistry& r) {
    using P = AnimatorParameterType;
    using M = AnimatorConditionMode;
    r.enumeration<P>(
        "AnimatorParameterType",
        {{"Float", P::Float}, {"Int", P::Int}, {"Bool", P::Bool}, {"Trigger", P::Trigger}});
    r.enumeration<M>("AnimatorConditionMode", {{"If", M::If},
                                               {"IfNot", M::IfNot},
                                               {"Greater", M::Greater},
                                               {"Less", M::Less},
                                               {"Equals", M::Equals},
                                               {"NotEqual", M::NotEqual}});
    r.enumeration<PlayState>("PlayState", {{"Stopped", PlayState::Stopped},
                                           {"Playing", PlayState::Playing},
                                           {"Paused", PlayState::Paused}});
    r.enumeration<DirectorWrapMode>("DirectorWrapMode", {{"None", DirectorWrapMode::None},
                                                         {"Hold", DirectorWrapMode::Hold},
                                                         {"Loop", DirectorWrapMode::Loop}});
    // The string is the registered name and is not derived from the type in the angle brackets.
    // Changing one without the other still compiles, so keep the two in step by hand.
    r.reflect_record<AnimatorParameter>("AnimatorParameter");
    r.reflect_record<AnimatorCondition>("AnimatorCondition");
    r.reflect_record<AnimatorTransition>("AnimatorTransition");
    r.reflect_record<AnimationEvent>("AnimationEvent");
    r.reflect_record<AnimatorState>("AnimatorState");
    r.reflect_record<AnimatorController>("AnimatorController");
    r.reflect_record<TimelineEvent>("TimelineEvent");
    r.reflect_record<TimelineAsset>("TimelineAsset");
    r.reflect_component<Animator>("Animator");
    r.reflect_component<Timeline>("Timeline");
}

}  // namespace gw
