/*
 * Builds shader programs and supplies the matrix maths for 3D drawing. build_program() compiles
 * both stages, links them and returns a program the caller owns; a failed step ends in require(),
 * which throws. The matrices act on column vectors, so in a * b the right one applies first:
 * perspective() * view_from() * trs() takes a model point to clip space.
 */
#include "gl.hpp"

#include <cmath>
#include <stdexcept>

namespace gw::play {

namespace {

// Throws with the driver's log when a shader did not compile or a program did not link.
template <class GetStatus, class GetLog, class Delete>
void require(GLuint object, GLenum status, GetStatus get_status, GetLog get_log, Delete remove,
             const std::string& what) {
    GLint ok = 0;
    get_status(object, status, &ok);
    if (ok) return;
    char log[2048] = {};
    // The log has to be read before the object is deleted; text beyond 2047 characters is cut off.
    get_log(object, sizeof log, nullptr, log);
    remove(object);
    throw std::runtime_error(what + ": " + log);
}

GLuint compile(GLenum kind, const char* name, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    require(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader,
            std::string("shader ") + name + " does not compile");
    return s;
}

}  // namespace

GLuint build_program(const char* name, const char* vertex_source, const char* fragment_source) {
    GLuint vs = compile(GL_VERTEX_SHADER, name, vertex_source);
    GLuint fs = compile(GL_FRAGMENT_SHADER, name, fragment_source);
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // While attached, the shaders are only flagged for deletion; GL frees them along with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    require(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram,
            std::string("shader ") + name + " does not link");
    return p;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.at(row, k) * b.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

// Leaves out the bottom row and the divide by w, so it suits affine matrices such as those from
// trs(), not perspective().
Vec3 transform_point(const Mat4& a, const Vec3& p) {
    return {a.at(0, 0) * p.x + a.at(0, 1) * p.y + a.at(0, 2) * p.z + a.at(0, 3),
            a.at(1, 0) * p.x + a.at(1, 1) * p.y + a.at(1, 2) * p.z + a.at(1, 3),
            a.at(2, 0) * p.x + a.at(2, 1) * p.y + a.at(2, 2) * p.z + a.at(2, 3)};
}

Mat4 trs(const Vec3& t, const Quat& r, const Vec3& s) {
    // The columns are the scaled axes after rotation; the bottom row stays 0 0 0 1 from Mat4's
    // default.
    const Vec3 x = r * Vec3{s.x, 0, 0}, y = r * Vec3{0, s.y, 0}, z = r * Vec3{0, 0, s.z};
    Mat4 m;
    m.at(0, 0) = x.x, m.at(1, 0) = x.y, m.at(2, 0) = x.z;
    m.at(0, 1) = y.x, m.at(1, 1) = y.y, m.at(2, 1) = y.z;
    m.at(0, 2) = z.x, m.at(1, 2) = z.y, m.at(2, 2) = z.z;
    m.at(0, 3) = t.x, m.at(1, 3) = t.y, m.at(2, 3) = t.z;
    return m;
}

Mat4 perspective(float fov_y_degrees, float aspect, float n, float f) {
    const float t = 1.f / std::tan(fov_y_degrees * kDeg2Rad * 0.5f);
    Mat4 m;
    m.m.fill(0);
    m.at(0, 0) = t / aspect;
    m.at(1, 1) = t;
    // View space looks down +z; GL clip space wants -z forward, so z is mirrored here.
    m.at(2, 2) = (f + n) / (f - n);
    m.at(2, 3) = -2.f * f * n / (f - n);
    m.at(3, 2) = 1.f;
    return m;
}

Mat4 view_from(const Vec3& position, const Quat& rotation) {
    // Undoes the camera's placement: a world point p becomes inv * (p - position).
    const Quat inv = inverse(rotation);
    return trs(inv * (-position), inv, Vec3::one());
}

}  // namespace gw::play
