// Vectors, quaternions and colours of the scene: y is up, z is forward, angles in degrees
// at every public boundary. Euler angles apply the rotation about z, then x, then y.
#pragma once

#include <algorithm>
#include <cmath>

namespace gw {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.f;
inline constexpr float kRad2Deg = 180.f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    Vec3& operator+=(const Vec3& o) {
        x += o.x, y += o.y, z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o) {
        x -= o.x, y -= o.y, z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s, y *= s, z *= s;
        return *this;
    }
    friend Vec3 operator+(Vec3 a, const Vec3& b) { return a += b; }
    friend Vec3 operator-(Vec3 a, const Vec3& b) { return a -= b; }
    friend Vec3 operator-(const Vec3& a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return a *= s; }
    friend Vec3 operator*(float s, Vec3 a) { return a *= s; }
    friend Vec3 operator/(const Vec3& a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    friend bool operator==(const Vec3&, const Vec3&) = default;

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
};

inline float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(const Vec3& v) {
    return std::sqrt(dot(v, v));
}
inline float distance(const Vec3& a, const Vec3& b) {
    return length(a - b);
}
inline Vec3 scale(const Vec3& a, const Vec3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
// A vector shorter than 1e-5 normalises to zero, as a game expects of a "no direction".
inline Vec3 normalized(const Vec3& v) {
    float len = length(v);
    return len > 1e-5f ? v / len : Vec3{};
}
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return a + (b - a) * t;
}
inline Vec3 move_towards(const Vec3& from, const Vec3& to, float max_step) {
    Vec3 d = to - from;
    float len = length(d);
    if (len <= max_step || len == 0.f) return to;
    return from + d / len * max_step;
}

// A critically damped spring from `current` towards `target`: `velocity` is its state, kept by
// the caller between calls. smooth_time is roughly the seconds it takes to arrive; 0 lands on
// the target at once (velocity 0). The speed is limited to max_speed. It never overshoots. With
// dt <= 0 nothing moves. [Limits: 0 <= smooth_time, 0 <= max_speed]
float smooth_damp(float current, float target, float& velocity, float smooth_time, float max_speed,
                  float dt);
Vec3 smooth_damp(const Vec3& current, const Vec3& target, Vec3& velocity, float smooth_time,
                 float max_speed, float dt);

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    friend bool operator==(const Quat&, const Quat&) = default;
    static constexpr Quat identity() { return {0, 0, 0, 1}; }
};

// Hamilton product: (a * b) applies b first, then a.
inline Quat operator*(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
Vec3 operator*(const Quat& q, const Vec3& v);
inline float dot(const Quat& a, const Quat& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline Quat conjugate(const Quat& q) {
    return {-q.x, -q.y, -q.z, q.w};
}
Quat normalized(const Quat& q);
inline Quat inverse(const Quat& q) {
    return conjugate(normalized(q));
}

Quat angle_axis(float degrees, const Vec3& axis);
// Rotation about z, then x, then y (degrees).
Quat from_euler(const Vec3& degrees);
// Euler angles of q in degrees, each in [0, 360).
Vec3 to_euler(const Quat& q);
// Rotation whose forward (z) points along `forward` and whose up is as close to `up` as allowed.
// A zero forward gives the identity.
Quat look_rotation(const Vec3& forward, const Vec3& up = Vec3::up());
// Spherical interpolation along the shorter arc; t is clamped to [0, 1].
Quat slerp(const Quat& a, const Quat& b, float t);
// Angle between two rotations in degrees, 0..180.
float angle_between(const Quat& a, const Quat& b);
// Rotates `from` towards `to` by at most max_degrees.
Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees);

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

inline Color lerp(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Degrees wrapped into [0, 360).
float wrap_degrees(float deg);
// Signed shortest difference b - a in degrees, -180..180.
float delta_angle(float a, float b);

}  // namespace gw
