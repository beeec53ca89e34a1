// Base of every collider: a shape placed on its object (centre offset in the object's local
// space, scaled and turned with it), on the object's layer. A trigger volume reports enter / exit
// to the components of both objects instead of blocking; the others block queries.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/data/checked.hpp"
#include "platform/data/registry.hpp"
#include "platform/host/component.hpp"
#include "platform/host/math.hpp"

namespace gw {

class PhysicsWorld;

// A length read from a scene file: radius, height. Never negative.
struct ColliderLengthRule {
    static constexpr float fallback = 0;
    static bool ok(float f) { return std::isfinite(f) && f >= 0; }
    static std::string problem(const Json& given, float) {
        return "must be a length of 0 or more, got " + given.dump();
    }
};
using ColliderLength = CheckedFloat<ColliderLengthRule>;

// Edge lengths of a box, each never negative.
struct ColliderSize : Vec3 {
    constexpr ColliderSize() = default;
    constexpr ColliderSize(const Vec3& v) : Vec3(v) {}
    constexpr ColliderSize(float x_, float y_, float z_) : Vec3{x_, y_, z_} {}
};

// Local axis that a capsule's length runs along.
enum class ColliderAxis { X = 0, Y = 1, Z = 2 };

// What the physics world compares each sync to see whether a shape must be rebuilt. No padding:
// it is compared byte for byte.
struct ShapeKey {
    enum class Kind : uint32_t { Sphere, Capsule, Box, Mesh };
    uint64_t revision = 0;
    Kind kind = Kind::Sphere;
    uint32_t axis = 1;
    float a = 0, b = 0;
    Vec3 size;
    Vec3 center;
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};
static_assert(sizeof(ShapeKey) == 48, "ShapeKey must have no padding");

class Collider : public Component {
  public:
    Vec3 center;
    bool isTrigger = false;

    ~Collider() override;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    // After code changes a setting (centre, trigger flag, a size): the world looks at this
    // collider again at its next sync. Scene files, scenarios and bindings call it for you
    // (the registry does after every field it writes); the world does not look at unchanged
    // colliders of unmoved objects.
    void settings_changed();

    // The shape parameters in the object's local space, before the object's scale.
    virtual ShapeKey shape_key() const = 0;
    // A copy of the settings (a stand-in for a collider that was destroyed while in contact).
    virtual std::unique_ptr<Collider> copy_settings() const = 0;

    // Order of creation, for event order; 0 until the collider first meets the physics world.
    uint32_t serial() const { return serial_; }

    static void reflect(TypeBuilder<Collider>& t);

  protected:
    Collider() = default;
    // Settings only: a copy is a new collider, unknown to the physics world.
    Collider(const Collider& o) : Component(o), center(o.center), isTrigger(o.isTrigger) {}

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    int record_ = -1;
    uint32_t serial_ = 0;
    bool has_ignores_ = false;
};

// A length must be finite and 0 or more; a scene file that says otherwise does not load.
template <>
struct Codec<ColliderSize> {
    static void read(const Json& j, ColliderSize& v, ReadContext& cx) {
        Vec3 s;
        Codec<Vec3>::read(j, s, cx);
        for (float f : {s.x, s.y, s.z})
            if (!std::isfinite(f) || f < 0)
                cx.fail("a size must be 0 or more on every axis, got " + j.dump());
        v = s;
    }
    static Json write(const ColliderSize& v, const WriteContext& cx) {
        return Codec<Vec3>::write(v, cx);
    }
    static void remap(ColliderSize&, const RemapContext&) {}
};

}  // namespace gw
