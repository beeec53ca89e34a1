// Fixture for the physics tests: a world with the physics types, and a recorder component that
// logs every trigger contact its object receives ("Zone enter Walker").
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/physics/types.hpp"
#include "support/world.hpp"

namespace gw::test {

struct TriggerLog : ContextState {
    std::vector<std::string> lines;
};

struct Recorder : Component {
    void on_trigger_enter(Collider& other) override { note("enter", other); }
    void on_trigger_exit(Collider& other) override { note("exit", other); }
    void note(const char* what, Collider& other) {
        host().context<TriggerLog>().lines.push_back(object().name() + " " + what + " " +
                                                     other.object().name());
    }
    static void reflect(TypeBuilder<Recorder>&) {}
};

inline void register_physics_test_types(TypeRegistry& r) {
    register_physics_types(r);
    r.reflect_component<Recorder>("Recorder");
}

// A world to build a scene in, with helpers to run frames and read the trigger log.
struct PhysicsScene {
    TestWorld w{register_physics_test_types};

    PhysicsWorld& physics() { return w.host.service<PhysicsWorld>(); }
    Object& at(const std::string& path) {
        Object* o = w.host.find_path(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    template <class T>
    T& get(const std::string& path) {
        return w.get<T>(path);
    }
    // The trigger events since the last call.
    std::vector<std::string> events() {
        auto& lines = w.host.context<TriggerLog>().lines;
        std::vector<std::string> out = std::move(lines);
        lines.clear();
        return out;
    }
    // Runs one frame and returns its trigger events.
    std::vector<std::string> frame() {
        w.host.frame();
        return events();
    }
};

class PhysicsTest : public ::testing::Test, public PhysicsScene {};

using Lines = std::vector<std::string>;

}  // namespace gw::test
