/*
 * Registers the zombie component and the five smaller components around it, such as its notice
 * volume and the trigger volume, each under a string equal to its class name.
 */
#include "level/animation_events.hpp"
#include "level/blood_reactivator.hpp"
#include "level/head.hpp"
#include "level/mutent.hpp"
#include "level/player_detection.hpp"
#include "level/trriger_events.hpp"
#include "level/types.hpp"

namespace gw {

void register_mutent_types(TypeRegistry& r) {
    r.reflect_component<Mutent>("Mutent");
    r.reflect_component<PlayerDetection>("PlayerDetection");
    r.reflect_component<Head>("Head");
    r.reflect_component<AnimationEvents>("AnimationEvents");
    r.reflect_component<BloodReactivator>("BloodReactivator");
    r.reflect_component<TrrigerEvents>("TrrigerEvents");
}

}  // namespace gw
