/*
 * Checks when a shot that misses is bent onto a nearby body and when it is left alone. A Range
 * loads a small scene and sorts its objects into targets by name prefix; shoot() traces a ray,
 * hands the hits to assist_aim and passes back both the verdict and the direction, which the
 * assist may rewrite. The first test runs a table of scenes, each in a fresh world; the second
 * takes a scene where the assist works and changes one condition at a time.
 */
#include <array>
#include <string>

#include "fps_fixture.hpp"
#include "platform/fps/aim_assist.hpp"
#include "platform/fps/weapon_hit_test.hpp"

namespace gw::test {
namespace {

// A shot from eye height along +z, and what stands near it 10 m out. Objects named "Body..."
// are live bodies, "Head..." live parts, "Dead..." bodies that no longer count.
struct Range : FpsWorld {
    explicit Range(const std::string& objects) {
        load(objects.c_str());
        hooks().set_aim_target_check("test", [](const Object& o) {
            const std::string& n = o.name();
            if (n.starts_with("Body")) return AimTarget::Body;
            if (n.starts_with("Head")) return AimTarget::Part;
            return AimTarget::None;
        });
    }
    // The direction the shot ends up with, and whether the assist took it.
    bool shoot(Vec3& direction) {
        // Reset on every call, so a direction bent by an earlier shot does not carry over.
        direction = {0, 0, 1};
        std::array<RaycastHit, kMaxShotHits> hits;
        PhysicsWorld& physics = host.service<PhysicsWorld>();
        const std::size_t n = trace_shot(physics, kEye, direction, 100, hits);
        // The trace filled only the first n entries, so the span keeps the assist away from the
        // unused rest.
        return assist_aim(host, kEye, direction, 100, std::span<const RaycastHit>(hits.data(), n));
    }
    static constexpr Vec3 kEye{0, 1.8f, 0};
};

std::string sphere(const char* name, Vec3 at, float radius, int layer = 13) {
    char buf[256];
    // Text past 255 characters would be cut off and leave broken JSON, so names must stay short.
    std::snprintf(buf, sizeof buf,
                  R"({"name": "%s", "layer": %d, "position": [%g, %g, %g],
                      "components": [{"type": "SphereCollider", "radius": %g}]})",
                  name, layer, at.x, at.y, at.z, radius);
    return buf;
}

// A scene's list of objects (built by appending: "[" + std::string trips GCC 12's -Wrestrict).
std::string list(std::initializer_list<std::string> objects) {
    std::string out(1, '[');
    for (const std::string& o : objects) {
        // A size above 1 means an object already follows the bracket; an empty list comes out as
        // [].
        if (out.size() > 1) out += ',';
        out += o;
    }
    out += ']';
    return out;
}

TEST(AimAssist, TakesOnlyAShotThatMissesEveryLiveTargetButPassesCloseToABody) {
    // The box spans x 0.15 to 0.35 at z 6. The straight shot at x 0 passes it, but the line to a
    // body at x 0.3, z 10 crosses z 6 at x 0.18, inside the box.
    const std::string wall = R"({"name": "Wall", "position": [0.25, 1.8, 6],
        "components": [{"type": "BoxCollider", "size": [0.2, 3, 0.2]}]})";
    struct Case {
        const char* what;
        std::string objects;
        bool cover_height;
        bool assisted;
        Vec3 to;  // the body centre an assisted shot goes to
    };
    // Seen from the eye, 0.3 m aside at 10 m is about 1.7 degrees, 1 m aside is 5.7 and 0.9 m down
    // is 5.1. Each body's radius is smaller than its offset, so the unassisted shot misses it.
    const Case cases[] = {
        {"a near miss goes to the body",
         list({sphere("Body", {0.3f, 1.8f, 10}, 0.2f)}),
         false,
         true,
         {0.3f, 1.8f, 10}},
        {"outside the cone stays a miss",
         list({sphere("Body", {1, 1.8f, 10}, 0.2f)}),
         false,
         false,
         {}},
        {"of two in the cone, the one nearest the aim",
         list({sphere("BodyFar", {0.4f, 1.8f, 10}, 0.1f),
               sphere("BodyNear", {-0.2f, 1.8f, 10}, 0.1f)}),
         false,
         true,
         {-0.2f, 1.8f, 10}},
        {"a head shot stays a head shot",
         list({sphere("Head", {0, 1.8f, 8}, 0.2f), sphere("Body", {0.3f, 1.8f, 10}, 0.2f)}),
         false,
         false,
         {}},
        {"a body behind cover is not chosen",
         list({sphere("Body", {0.3f, 1.8f, 10}, 0.2f), wall}),
         false,
         false,
         {}},
        {"a dead body does not count",
         list({sphere("Dead", {0.3f, 1.8f, 10}, 0.2f)}),
         false,
         false,
         {}},
        {"below the aim is outside a cone with height",
         list({sphere("Body", {0, 0.9f, 10}, 0.3f)}),
         false,
         false,
         {}},
        {"the terminal's cone covers any height",
         list({sphere("Body", {0, 0.9f, 10}, 0.3f)}),
         true,
         true,
         {0, 0.9f, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Range r(c.objects);
        r.hooks().aim_assist.cover_height = c.cover_height;
        Vec3 dir;
        ASSERT_EQ(r.shoot(dir), c.assisted);
        if (!c.assisted) {
            EXPECT_EQ(dir, (Vec3{0, 0, 1}));
            continue;
        }
        const Vec3 want = normalized(c.to - Range::kEye);
        // The dot product of two unit vectors is the cosine of the angle between them; this
        // tolerance allows about 0.26 degrees, far less than the 3.4 between BodyNear and BodyFar.
        EXPECT_NEAR(dot(dir, want), 1.f, 1e-5f);
    }
}

TEST(AimAssist, OffByItsSettingOrWithoutTargetChecks) {
    // The same scene as the first case above, where the assist does take the shot, so each refusal
    // below comes from the one thing changed.
    const std::string near_miss = list({sphere("Body", {0.3f, 1.8f, 10}, 0.2f)});
    Vec3 dir;
    {
        Range r(near_miss);
        r.hooks().aim_assist.on = false;
        EXPECT_FALSE(r.shoot(dir));
    }
    {
        Range r(near_miss);
        r.hooks().aim_assist.cone_degrees = 1;  // the body is 1.7 degrees off
        EXPECT_FALSE(r.shoot(dir));
    }
    {
        Range r(near_miss);
        r.hooks().aim_target_checks.clear();
        EXPECT_FALSE(r.shoot(dir));
    }
}

}  // namespace
}  // namespace gw::test
