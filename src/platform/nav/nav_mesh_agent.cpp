/*
 * Keeps one agent's settings and state and passes its requests on to NavMeshService. Most setters
 * store the value first and then call params_changed if service_ is set, so they also work on an
 * agent without a service. on_enable, set_destination and warp look the service up through the
 * host instead, while on_disable and the destructor both end in remove.
 */
#include "platform/nav/nav_mesh_agent.hpp"

#include <cassert>

#include "platform/nav/nav_mesh_service.hpp"

namespace gw {

NavMeshAgent::~NavMeshAgent() {
    // The host frees objects before its services, so the service is still there.
    if (service_) service_->remove(*this);
}

void NavMeshAgent::set_speed(float v) {
    // The caller must pass 0 or more; 0 is allowed here, unlike for radius and height.
    assert(v >= 0);
    speed_.value = v;
    if (service_) service_->params_changed(*this);
}

void NavMeshAgent::set_acceleration(float v) {
    assert(v >= 0);
    acceleration_.value = v;
    if (service_) service_->params_changed(*this);
}

void NavMeshAgent::set_angular_speed(float v) {
    assert(v >= 0);
    // Only stored: this setter makes no params_changed call, unlike its neighbours.
    angular_speed_.value = v;
}

void NavMeshAgent::set_radius(float v) {
    assert(v > 0);
    radius_.value = v;
    if (service_) service_->params_changed(*this);
}

void NavMeshAgent::set_height(float v) {
    assert(v > 0);
    height_.value = v;
    if (service_) service_->params_changed(*this);
}

void NavMeshAgent::set_auto_braking(bool on) {
    auto_braking_ = on;
    if (service_) service_->params_changed(*this);  // drops a raised top speed
}

void NavMeshAgent::set_stopped(bool on) {
    // Setting the same state again returns early, so calling this repeatedly does not notify the
    // service each time.
    if (stopped_ == on) return;
    stopped_ = on;
    if (service_) service_->params_changed(*this);
}

NavRequest NavMeshAgent::set_destination(const Vec3& target) {
    return host().service<NavMeshService>().set_destination(*this, target);
}

void NavMeshAgent::reset_path() {
    // Does nothing on an agent that has no service.
    if (service_) service_->reset_path(*this);
}

bool NavMeshAgent::warp(const Vec3& position) {
    return host().service<NavMeshService>().warp(*this, position);
}

NavPathStatus NavMeshAgent::path_status() const {
    // Tested first, so partial_ counts only while there is a path: with has_path_ false the answer
    // is None even if partial_ is true.
    if (!has_path_) return NavPathStatus::None;
    return partial_ ? NavPathStatus::Partial : NavPathStatus::Complete;
}

void NavMeshAgent::on_enable() {
    host().service<NavMeshService>().add(*this);
}

void NavMeshAgent::on_disable() {
    if (service_) service_->remove(*this);
}

// The strings are the outward names and can differ from the members, as "stuckWatchdog" does for
// watchdog_. Fields are registered as member pointers, not through the setters, so the asserts and
// params_changed calls above are not part of what is registered here.
void NavMeshAgent::reflect(TypeBuilder<NavMeshAgent>& t) {
    t.field("speed", &NavMeshAgent::speed_, "top speed, metres per second (at least 0)")
        .field("acceleration", &NavMeshAgent::acceleration_,
               "how fast the agent speeds up and brakes, metres per second squared (at least 0)")
        .field("angularSpeed", &NavMeshAgent::angular_speed_,
               "how fast the object turns towards where it walks, degrees per second")
        .field("radius", &NavMeshAgent::radius_,
               "the agent's radius for keeping clear of others, metres (above 0)")
        .field("height", &NavMeshAgent::height_, "the agent's height, metres (above 0)")
        .field("autoBraking", &NavMeshAgent::auto_braking_,
               "slow down before the end of the path; off, keep speed up to the end")
        .field("updatePosition", &NavMeshAgent::update_position_, "the agent moves its object")
        .field("updateRotation", &NavMeshAgent::update_rotation_,
               "the agent turns its object towards where it walks")
        .field("isStopped", &NavMeshAgent::stopped_,
               "brake and stand, keeping the destination and the path")
        .field("stuckWatchdog", &NavMeshAgent::watchdog_,
               "the stuck-agent watchdog re-plans or puts back an agent that makes no progress")
        .state("destination", &NavMeshAgent::destination_, "the last destination given")
        .state("velocity", &NavMeshAgent::velocity_, "current velocity, metres per second")
        .state("remainingDistance", &NavMeshAgent::remaining_,
               "metres along the path to its end; 0 without a path")
        .state("pathPending", &NavMeshAgent::path_pending_,
               "a path search for the last destination has not finished")
        .state("hasPath", &NavMeshAgent::has_path_, "the agent has a path to follow")
        .op("SetDestination", &NavMeshAgent::set_destination)
        .op("ResetPath", &NavMeshAgent::reset_path)
        .op("Warp", &NavMeshAgent::warp);
}

}  // namespace gw
