#pragma once
// Points, vectors and colours of the 2D world. Units are world units (one maze tile in the
// classic scene); y grows upwards.
#include <cmath>

namespace zt {

/// A 2D point or vector.
struct Vec2 {
  float x = 0, y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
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
  constexpr bool operator==(const Vec2&) const = default;

  /// Euclidean length.
  float length() const { return std::sqrt(x * x + y * y); }
  /// Distance between two points.
  static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
};

/// A cell of a grid (tile layers): column x to the right, row y upwards.
struct Vec2i {
  int x = 0, y = 0;
  constexpr bool operator==(const Vec2i&) const = default;
};

/// A point that carries a third coordinate; the 2D game keeps it at 0 where it stores positions.
struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: a 2D point is a 3D point with z 0

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;

  /// The x and y coordinates.
  constexpr Vec2 xy() const { return {x, y}; }
  /// Euclidean length.
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  /// Straight-line distance between two points in three dimensions.
  static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
};

/// The unit vector `degrees` counter-clockwise from +x. Quarter turns are exact, so an object
/// turned by 90 moves along whole axes without drift.
inline Vec2 unitAtDegrees(float degrees) {
  double turn = std::fmod(static_cast<double>(degrees), 360.0);
  if (turn < 0) turn += 360.0;
  if (turn == 0) return {1, 0};
  if (turn == 90) return {0, 1};
  if (turn == 180) return {-1, 0};
  if (turn == 270) return {0, -1};
  double radians = turn * (3.14159265358979323846 / 180.0);
  return {static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians))};
}

/// `v` turned counter-clockwise by `degrees` about the origin.
inline Vec2 rotated(Vec2 v, float degrees) {
  Vec2 u = unitAtDegrees(degrees);
  return {v.x * u.x - v.y * u.y, v.x * u.y + v.y * u.x};
}

/// `v` turned about the z axis: x and y turn, z stays.
inline Vec3 rotatedZ(Vec3 v, float degrees) {
  Vec2 xy = rotated(v.xy(), degrees);
  return {xy.x, xy.y, v.z};
}

/// Moves `current` towards `target` by at most `maxDistance`; returns exactly `target` when that is nearer.
inline Vec2 moveTowards(Vec2 current, Vec2 target, float maxDistance) {
  Vec2 delta = target - current;
  float dist = delta.length();
  if (dist <= maxDistance || dist == 0.0f) return target;
  return current + delta / dist * maxDistance;
}

/// The 3D form of `moveTowards`, all three coordinates at once.
inline Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance) {
  Vec3 delta = target - current;
  float dist = delta.length();
  if (dist <= maxDistance || dist == 0.0f) return target;
  return current + delta * (maxDistance / dist);
}

/// A colour with components from 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

}  // namespace zt
