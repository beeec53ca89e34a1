/*
 * Converts between Euler angles, axis-angle and quaternions, blends rotations, and eases values
 * towards a target with a damped spring. from_euler() multiplies three angle_axis() turns and
 * to_euler() reads them back from matrix terms; rotate_towards() measures with angle_between() and
 * moves with slerp(). Both springs share spring_decay() and keep their only state in the caller's
 * velocity.
 */
#include "platform/host/math.hpp"

namespace gw {

Vec3 operator*(const Quat& q, const Vec3& v) {
    // v' = v + 2w(u x v) + 2 u x (u x v), with u the vector part.
    Vec3 u{q.x, q.y, q.z};
    // Expects a unit q. For 90 degrees about y and v = (0, 0, 1), t is (1.414, 0, 0); t * w adds
    // (1, 0, 0) and the last cross (0, 0, -1), giving (1, 0, 0).
    Vec3 t = cross(u, v) * 2.f;
    return v + t * q.w + cross(u, t);
}

Quat normalized(const Quat& q) {
    float n = std::sqrt(dot(q, q));
    if (n < 1e-12f) return Quat::identity();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Quat angle_axis(float degrees, const Vec3& axis) {
    Vec3 a = normalized(axis);
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat from_euler(const Vec3& d) {
    Quat qx = angle_axis(d.x, Vec3::right());
    Quat qy = angle_axis(d.y, Vec3::up());
    Quat qz = angle_axis(d.z, Vec3::forward());
    return normalized(qy * qx * qz);
}

float wrap_degrees(float deg) {
    float r = std::fmod(deg, 360.f);
    if (r < 0) r += 360.f;
    // A tiny negative such as -1e-6 rounds to exactly 360 when 360 is added, which would break the
    // half-open range.
    if (r >= 360.f) r -= 360.f;
    return r;
}

float delta_angle(float a, float b) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it wraps to 340 and becomes
    // -20.
    float d = wrap_degrees(b - a);
    return d > 180.f ? d - 360.f : d;
}

Vec3 to_euler(const Quat& qin) {
    Quat q = normalized(qin);
    // Rows of the matrix of R = Ry * Rx * Rz, written out for the three angles we need.
    float sinx = 2.f * (q.w * q.x - q.y * q.z);
    float x, y, z;
    // The limit also keeps asin() within its domain when rounding pushes sinx past 1.
    if (std::fabs(sinx) >= 0.99999f) {
        // Looking straight up or down: z folds into y.
        x = std::copysign(kPi / 2.f, sinx);
        y = std::atan2(-2.f * (q.x * q.z - q.w * q.y), 1.f - 2.f * (q.y * q.y + q.z * q.z));
        z = 0.f;
    } else {
        x = std::asin(sinx);
        // Both atan2() arguments carry the factor cos x, positive in this branch, so it cancels.
        y = std::atan2(2.f * (q.x * q.z + q.w * q.y), 1.f - 2.f * (q.x * q.x + q.y * q.y));
        z = std::atan2(2.f * (q.x * q.y + q.w * q.z), 1.f - 2.f * (q.x * q.x + q.z * q.z));
    }
    return {wrap_degrees(x * kRad2Deg), wrap_degrees(y * kRad2Deg), wrap_degrees(z * kRad2Deg)};
}

Quat look_rotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = normalized(forward);
    if (f == Vec3{}) return Quat::identity();
    Vec3 r = normalized(cross(up, f));
    if (r == Vec3{}) {
        // Forward is parallel to up: pick any right-hand side that is orthogonal.
        r = normalized(cross(Vec3::forward(), f));
        // Reached when forward and up both lie along z.
        if (r == Vec3{}) r = Vec3::right();
    }
    Vec3 u = cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // Each branch solves first for a component that is not small, so s stays well away from zero.
    // A half turn about y has trace -1 and m11 = 1, which gives s = 4 and y = 1.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.f) * 2.f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return normalized(q);
}

Quat slerp(const Quat& a, const Quat& bin, float t) {
    t = std::clamp(t, 0.f, 1.f);
    Quat b = bin;
    float c = dot(a, b);
    // b and -b are the same rotation; flipping the sign takes the shorter arc.
    if (c < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        c = -c;
    }
    // Nearly equal rotations make sin(th) too small to divide by, so a normalised straight blend
    // stands in.
    if (c > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
               a.w + (b.w - a.w) * t};
        return normalized(r);
    }
    float th = std::acos(c);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return normalized(
        {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

float angle_between(const Quat& a, const Quat& b) {
    // Rounding can lift the dot above 1, where acos() gives NaN.
    float c = std::min(std::fabs(dot(normalized(a), normalized(b))), 1.f);
    return 2.f * std::acos(c) * kRad2Deg;
}

Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees) {
    float angle = angle_between(from, to);
    if (angle <= max_degrees || angle == 0.f) return to;
    // With 90 degrees to go and max_degrees 30, t is 1/3.
    return slerp(from, to, max_degrees / angle);
}

}  // namespace gw

namespace gw {

namespace {
// The spring's decay over one step: exp(-omega dt) by its usual polynomial approximation.
float spring_decay(float omega_dt) {
    // At 1 the divisor is 2.715, close to e; for inputs from 0 up the result stays within (0, 1],
    // however long the step.
    const float x = omega_dt;
    return 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
}
}  // namespace

float smooth_damp(float current, float target, float& velocity, float smooth_time, float max_speed,
                  float dt) {
    // The velocity is left alone, so motion resumes at its old speed after a pause.
    if (dt <= 0) return current;
    if (smooth_time <= 0) {
        velocity = 0;
        return target;
    }
    const float omega = 2.f / smooth_time;
    const float decay = spring_decay(omega * dt);
    const float max_change = max_speed * smooth_time;
    // Limiting the distance limits the speed: the spring then chases a nearer goal, not the target
    // itself.
    const float change = std::clamp(current - target, -max_change, max_change);
    const float goal = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    // From 0 to 10 at rest, with smooth_time 1, dt 0.5 and a high max_speed, decay is 0.368, temp
    // -10, out about 2.63 and velocity about 7.37.
    float out = goal + (change + temp) * decay;
    // Arrived: stop there rather than swing past.
    if ((target - current > 0.f) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

Vec3 smooth_damp(const Vec3& current, const Vec3& target, Vec3& velocity, float smooth_time,
                 float max_speed, float dt) {
    if (dt <= 0) return current;
    if (smooth_time <= 0) {
        velocity = {};
        return target;
    }
    const float omega = 2.f / smooth_time;
    const float decay = spring_decay(omega * dt);
    Vec3 change = current - target;
    const float max_change = max_speed * smooth_time;
    // Scaling the whole vector, not each axis, keeps the direction to the target.
    if (const float len = length(change); len > max_change) change = change * (max_change / len);
    const Vec3 goal = current - change;
    const Vec3 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * decay;
    Vec3 out = goal + (change + temp) * decay;
    // A positive dot means out lies beyond the target in the direction of travel.
    if (dot(target - current, out - target) > 0.f) {
        out = target;
        velocity = {};
    }
    return out;
}

}  // namespace gw
