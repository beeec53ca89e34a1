/*
 * Turns numeric limits into readable text, reads an Extent3 through the Vec3 codec with an added
 * sign check, and enters the navigation types in the registry.
 */
#include "platform/nav/types.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/nav/nav_mesh_geometry.hpp"
#include "platform/nav/nav_mesh_surface.hpp"

namespace gw {

std::string describe_limits(float min, float max, bool min_open) {
    auto num = [](float f) {
        char buf[32];
        // to_chars gives the shortest text that reads back as the same float (0.1f becomes "0.1")
        // and writes no terminating zero, so r.ptr marks the end.
        auto r = std::to_chars(buf, buf + sizeof buf, f);
        return std::string(buf, r.ptr);
    };
    // A max equal to the largest float, or infinite, means no upper bound: (0, 5, true) gives
    // "above 0 to 5", while (0, FLT_MAX, true) gives "greater than 0".
    if (max < std::numeric_limits<float>::max())
        return (min_open ? "above " : "from ") + num(min) + " to " + num(max);
    return (min_open ? "greater than " : "at least ") + num(min);
}

void Codec<Extent3>::read(const Json& j, Extent3& v, ReadContext& cx) {
    Vec3 s;
    Codec<Vec3>::read(j, s, cx);
    // Zero passes on each axis; the message quotes the whole JSON value, not just the negative
    // component.
    if (s.x < 0 || s.y < 0 || s.z < 0) cx.fail("a size is never negative, got " + j.dump());
    v.value = s;
}

void register_nav_types(TypeRegistry& r) {
    r.enumeration<NavShape>("NavShape", {{"Box", NavShape::Box}, {"Mesh", NavShape::Mesh}});
    r.enumeration<NavRequest>("NavRequest", {{"Searching", NavRequest::Searching},
                                             {"Adjusted", NavRequest::Adjusted},
                                             {"Waiting", NavRequest::Waiting},
                                             {"OffMesh", NavRequest::OffMesh},
                                             {"Inactive", NavRequest::Inactive}});
    r.reflect_record<NavTriangleMesh>("NavTriangleMesh");
    r.reflect_component<NavMeshSurface>("NavMeshSurface");
    r.reflect_component<NavMeshGeometry>("NavMeshGeometry");
    r.reflect_component<NavMeshAgent>("NavMeshAgent");
}

}  // namespace gw
