// OpenGL 3.3 core entry points, straight from the system's libGL (it exports the whole API, so
// no loader is needed), and the few helpers every renderer of the desktop front end shares.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <string>

#include "platform/host/math.hpp"

namespace gw::play {

// Compiles and links a vertex + fragment program; throws with the driver's log on failure.
GLuint build_program(const char* name, const char* vertex_source, const char* fragment_source);

// Column-major 4x4 matrix, as GL takes it.
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }
};
Mat4 operator*(const Mat4& a, const Mat4& b);
Vec3 transform_point(const Mat4& a, const Vec3& p);
// Translation * rotation * scale.
Mat4 trs(const Vec3& t, const Quat& r, const Vec3& s);
// Perspective for the game's left-handed view space (x right, y up, z forward) into GL clip space.
Mat4 perspective(float fov_y_degrees, float aspect, float near_plane, float far_plane);
// World to view for a camera at `position` with `rotation` (the game's convention: +z forward).
Mat4 view_from(const Vec3& position, const Quat& rotation);

}  // namespace gw::play
