// Small value types for positions, rotations and colours, shared by the engine and the game.
// Units: metres for lengths, degrees for Euler angles, radians only inside the helpers.
#pragma once

#include <algorithm>
#include <cmath>

namespace vesper {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  // The divisor is not checked here and must not be zero; Normalized() tests the length before it
  // divides.
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  // Compares components exactly, with no tolerance, so values reached by different arithmetic may
  // differ in the last bit.
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  Vec2 Normalized() const {
    float l = Length();
    // Lengths up to 1e-8 give the zero vector instead of a division by almost nothing, so the
    // result is not unit length in every case.
    return l > 1e-8f ? Vec2{x / l, y / l} : Vec2{};
  }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(const Vec3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;
  // Index 0 is x, 1 is y, and any other index reaches z; there is no range check.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  // Avoids the square root, so limits must be squared too: a length of 0.001 is compared as 1e-6.
  constexpr float SquaredLength() const { return x * x + y * y + z * z; }
  Vec3 Normalized() const {
    float l = Length();
    return l > 1e-8f ? Vec3{x / l, y / l, z / l} : Vec3{};
  }
  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }
constexpr float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of arguments sets the sign: Cross(Up(), Forward()) is Right(), and swapping them gives
// the opposite vector.
constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }
// t is not clamped, so 1.5 carries on past b by half the distance.
constexpr Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep) {
  Vec3 d = to - from;
  float len = d.Length();
  // Returning the target itself makes the move end exactly there, without overshoot or rounding.
  // The length test also keeps the division below away from zero.
  if (len <= maxStep || len < 1e-8f) return to;
  // With 10 metres to go and a maxStep of 3, this adds 0.3 of the difference.
  return from + d * (maxStep / len);
}
// Expects lo <= hi. NaN fails both comparisons and passes through unchanged.
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

/// Unit quaternion. Euler helpers use degrees and apply Z, then X, then Y (yaw last),
/// which keeps a first-person yaw/pitch pair independent.
struct Quat {
  // The default is the identity rotation, not four zeros.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat Identity() { return {}; }
  // Compares components, so q and -q differ here although they are the same rotation; Angle()
  // reports 0 for that pair.
  constexpr bool operator==(const Quat&) const = default;

  // A quaternion stores half the angle: 90 degrees about Y gives y and w of about 0.707. The axis
  // may have any usable length, but a zero axis leaves just w, which is not a unit quaternion.
  static Quat AngleAxis(float degrees, const Vec3& axis) {
    Vec3 a = axis.Normalized();
    float h = degrees * kDegToRad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
  }
  static Quat Euler(const Vec3& degrees);
  static Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
  /// Euler angles in degrees, each in [0, 360).
  Vec3 EulerAngles() const;
  /// Rotation whose forward (+Z) looks along `forward`, keeping `up` as close to up as it can.
  static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up());
  // t is not clamped, and both inputs should be unit length because their dot product is used as a
  // cosine.
  static Quat Slerp(const Quat& a, const Quat& b, float t);
  static Quat FromToRotation(const Vec3& from, const Vec3& to);
  static float Angle(const Quat& a, const Quat& b);  // degrees

  // Composes two rotations: the result applies q first, then this one.
  Quat operator*(const Quat& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vec3 operator*(const Vec3& v) const {
    Vec3 u{x, y, z};
    // Short form of q * v * inverse(q) using two cross products. It holds for unit quaternions;
    // other lengths would distort the vector.
    Vec3 t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
  }
  // Negating the vector part inverts a unit quaternion; other lengths would need a division by the
  // squared length.
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Quat Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    // Falls back to the identity, so even a zero quaternion becomes a valid rotation.
    return l > 1e-8f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
  }
};

struct Color {
  // An untouched colour is opaque white, so multiplying by it changes nothing.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};
// Alpha is blended like the other channels, and t is not clamped.
constexpr Color Lerp(const Color& a, const Color& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

/// Column-major 4x4 matrix, used for world poses and by the renderer.
struct Mat4 {
  // Row r of column c sits at m[c * 4 + r], so the translation is in m[12] to m[14]. The default
  // is the identity.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s);
  static Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
  static Mat4 LookAt(const Vec3& eye, const Vec3& target, const Vec3& up);
  Mat4 operator*(const Mat4& o) const;
  Vec3 TransformPoint(const Vec3& p) const;
  Mat4 Inverse() const;
};

}  // namespace vesper
