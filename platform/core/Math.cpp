// Quaternion and matrix helpers. Axes: +X right, +Y up, +Z forward.
#include "platform/core/Math.h"

namespace vesper {

namespace {
// std::fmod keeps the sign of its input, so -90 stays -90 and the second step lifts it to 270,
// while 725 becomes 5.
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 359.9995f) r = 0;  // keep -0.0001 from reading as 360
  return r;
}
}  // namespace

Quat Quat::Euler(const Vec3& d) {
  // Z first, then X, then Y: q = qy * qx * qz.
  Quat qx = AngleAxis(d.x, {1, 0, 0});
  Quat qy = AngleAxis(d.y, {0, 1, 0});
  Quat qz = AngleAxis(d.z, {0, 0, 1});
  // The rightmost factor acts on a vector first, which gives the Z, X, Y order.
  return (qy * qx * qz).Normalized();
}

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler() above (Y * X * Z order).
  float sinX = 2.0f * (w * x - y * z);
  // Rounding can push the value just past 1, and asin would then return NaN.
  sinX = Clamp(sinX, -1.0f, 1.0f);
  float ex, ey, ez;
  // Within about 0.26 degrees of straight up or down, yaw and roll turn about the same axis and
  // cannot be told apart. Roll is set to 0 and yaw takes the combined turn: Euler(90, 30, 10)
  // reads back as about (90, 20, 0).
  if (std::fabs(sinX) > 0.99999f) {
    ex = std::asin(sinX);
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    ez = 0;
  } else {
    ex = std::asin(sinX);
    // Both atan2 arguments carry the same positive factor, cos(pitch), so it cancels out.
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
  }
  return {Wrap360(ex * kRadToDeg), Wrap360(ey * kRadToDeg), Wrap360(ez * kRadToDeg)};
}

Quat Quat::LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  Vec3 f = forwardIn.Normalized();
  // Normalized() turns a tiny input into a zero vector, so a missing direction yields the
  // identity.
  if (f.SquaredLength() < 1e-12f) return {};
  Vec3 r = Cross(upIn, f);
  if (r.SquaredLength() < 1e-10f) r = Cross(Vec3{0, 0, 1}, f);  // looking straight up or down
  if (r.SquaredLength() < 1e-10f) r = Vec3{1, 0, 0};
  r = r.Normalized();
  // f and r are perpendicular unit vectors, so u needs no normalising.
  Vec3 u = Cross(f, r);
  // Rotation matrix columns: r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // The trace equals 4*w*w - 1, so a positive one means w is large enough to divide by. Otherwise
  // the largest of x, y and z is solved first, which keeps s away from zero. A half turn about Y
  // has trace -1, takes the m11 branch with s = 4 and gives (0, 1, 0, 0).
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quat Quat::Slerp(const Quat& a, const Quat& bIn, float t) {
  Quat b = bIn;
  float cosom = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation; flipping b makes the blend take the shorter arc.
  if (cosom < 0) {
    cosom = -cosom;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  float s0, s1;
  // For nearly equal rotations sin(omega) approaches 0, so linear weights replace the division.
  // The else branch also catches a cosom slightly above 1, for which acos would give NaN.
  if (1.0f - cosom > 1e-6f) {
    float omega = std::acos(cosom);
    float sinom = std::sin(omega);
    s0 = std::sin((1.0f - t) * omega) / sinom;
    s1 = std::sin(t * omega) / sinom;
  } else {
    s0 = 1.0f - t;
    s1 = t;
  }
  return Quat{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w}.Normalized();
}

Quat Quat::FromToRotation(const Vec3& fromIn, const Vec3& toIn) {
  Vec3 from = fromIn.Normalized(), to = toIn.Normalized();
  float d = Dot(from, to);
  if (d > 0.999999f) return {};
  // Opposite vectors have no usable cross product, so any perpendicular axis serves: X is tried
  // first, then Y when from lies along X. AngleAxis() normalises it.
  if (d < -0.999999f) {
    Vec3 axis = Cross(Vec3{1, 0, 0}, from);
    if (axis.SquaredLength() < 1e-6f) axis = Cross(Vec3{0, 1, 0}, from);
    return AngleAxis(180.0f, axis);
  }
  Vec3 c = Cross(from, to);
  // The cross product has length sin(a) and w is 1 + cos(a); normalising turns them into sin(a/2)
  // and cos(a/2). At 90 degrees both are 1 and become 0.707.
  return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

float Quat::Angle(const Quat& a, const Quat& b) {
  // The absolute value treats q and -q as equal, so the angle stays between 0 and 180.
  float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRadToDeg;
}

// Applies scale, then rotation, then translation. The first three columns are the rotated X, Y and
// Z axes times their scale, which holds for a unit q.
Mat4 Mat4::TRS(const Vec3& t, const Quat& q, const Vec3& s) {
  Mat4 r;
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r.m[0] = (1 - 2 * (yy + zz)) * s.x;
  r.m[1] = (2 * (xy + wz)) * s.x;
  r.m[2] = (2 * (xz - wy)) * s.x;
  r.m[3] = 0;
  r.m[4] = (2 * (xy - wz)) * s.y;
  r.m[5] = (1 - 2 * (xx + zz)) * s.y;
  r.m[6] = (2 * (yz + wx)) * s.y;
  r.m[7] = 0;
  r.m[8] = (2 * (xz + wy)) * s.z;
  r.m[9] = (2 * (yz - wx)) * s.z;
  r.m[10] = (1 - 2 * (xx + yy)) * s.z;
  r.m[11] = 0;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  r.m[15] = 1;
  return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
  // Maps +Z forward (our convention) to OpenGL clip space looking down -Z by flipping Z.
  Mat4 r;
  float f = 1.0f / std::tan(fovYDegrees * kDegToRad * 0.5f);
  // A new Mat4 is the identity, so its ones, m[15] among them, have to be cleared.
  for (float& v : r.m) v = 0;
  r.m[0] = f / aspect;
  r.m[5] = f;
  // After the divide by w, near lands on -1 and far on +1. With near 1 and far 3, m[10] is 2 and
  // m[14] is -3: z = 1 gives -1/1 and z = 3 gives 3/3.
  r.m[10] = (farZ + nearZ) / (farZ - nearZ);
  r.m[11] = 1;
  r.m[14] = -2 * farZ * nearZ / (farZ - nearZ);
  return r;
}

// Inverts the camera's pose to get world-to-view. Forward stays +Z in view space, as Perspective()
// expects.
Mat4 Mat4::LookAt(const Vec3& eye, const Vec3& target, const Vec3& up) {
  Quat q = Quat::LookRotation(target - eye, up);
  return TRS(eye, q, Vec3::One()).Inverse();
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      // Storage is by column, so the product applies o first and this matrix second.
      for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

// Takes p with w = 1 and ignores the bottom row, so no perspective divide happens.
Vec3 Mat4::TransformPoint(const Vec3& p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Mat4 Mat4::Inverse() const {
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] -
           a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] +
           a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] -
           a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] +
            a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
            a[8] * a[2] * a[5];
  // Column 0 of the matrix times row 0 of the adjugate in inv is the determinant, so no further
  // cofactors are needed.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  // A singular matrix yields the identity. The limit is absolute: a uniform scale of 0.0001
  // already has a determinant of 1e-12.
  if (std::fabs(det) < 1e-12f) return r;
  det = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * det;
  return r;
}

}  // namespace vesper
