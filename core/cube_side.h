#pragma once
#include "platform/physics/collision.h"
#include "platform/scene/math.h"

#include <array>
#include <initializer_list>

// The four upright sides of the level cube. The cube's vertical axis passes through x = 0,
// z = 6; a ball moves in the vertical plane of its side: z = 0 on Front, x = 6 on Right, z = 12 on
// Back, x = -6 on Left.
enum class CubeSide { Front = 0, Right = 1, Back = 2, Left = 3 };
inline constexpr std::initializer_list<const char*> CubeSideNames = {"Front", "Right", "Back", "Left"};

// What a side is in world terms, for everything that places, moves or looks at something on it:
// the portals, the movers, the balls and the view. "Right" is the side's right edge as a player
// sees the side from outside the cube; up is +y on every side. Axes are world axis indices
// (0 x, 2 z), coordinates world units, angles degrees.
struct CubeSideGeometry {
  CubeSide Side;
  int PlaneAxis;          // the axis the side's plane is fixed on
  float PlaneCoordinate;  // where on PlaneAxis the plane (and a ball on the side) lies
  float OutwardSense;     // +1 when outside the cube lies toward larger values of PlaneAxis
  int AcrossAxis;         // the horizontal axis running along the plane
  float RightSense;       // +1 when the right edge lies toward larger values of AcrossAxis
  float CameraYaw;        // the view's yaw facing the side from outside
  // A ball rolls about its own z; on a side plane it is turned by this about the vertical so that
  // z lies across the plane, and these flags hold it in the plane.
  float BallYaw;
  int BallConstraints;

  // The unit vector toward the right edge.
  engine::Vec3 Right() const {
    engine::Vec3 right(0.0f);
    right[AcrossAxis] = RightSense;
    return right;
  }
  engine::Vec3 BallRotation() const { return {0.0f, BallYaw, 0.0f}; }
  // As scene files and the trace spell it.
  const char* Name() const { return CubeSideNames.begin()[static_cast<int>(Side)]; }

  // The geometry of `side`; none for a value outside the four (a bad number cast to a side).
  static const CubeSideGeometry* Find(CubeSide side);
  // The geometry of one of the four sides.
  static const CubeSideGeometry& Of(CubeSide side) { return *Find(side); }

  // A point on the cube's vertical axis, world units.
  static constexpr float AxisX = 0.0f, AxisZ = 6.0f;
  static engine::Vec3 AxisPoint() { return {AxisX, 0.0f, AxisZ}; }
};

namespace cube_side_detail {
namespace C = engine::Constraints;
// The ball's plane flags: 56 in the front/back plane (roll about world z), 50 in a side plane.
inline constexpr int FrontBackPlane = C::FreezePositionZ | C::FreezeRotationX | C::FreezeRotationY;
inline constexpr int SidePlane = C::FreezePositionX | C::FreezeRotationX | C::FreezeRotationY;

inline constexpr std::array<CubeSideGeometry, 4> Sides = {{
    // side: plane axis, coordinate, outward; across axis, right; camera yaw; ball yaw, flags
    {CubeSide::Front, 2, 0.0f, -1.0f, 0, 1.0f, 0.0f, 0.0f, FrontBackPlane},
    {CubeSide::Right, 0, 6.0f, 1.0f, 2, 1.0f, 270.0f, 270.0f, SidePlane},
    {CubeSide::Back, 2, 12.0f, 1.0f, 0, -1.0f, 180.0f, 0.0f, FrontBackPlane},
    {CubeSide::Left, 0, -6.0f, -1.0f, 2, -1.0f, 90.0f, 270.0f, SidePlane},
}};
static_assert(
    [] {
      for (size_t i = 0; i < Sides.size(); ++i) {
        if (static_cast<size_t>(Sides[i].Side) != i) return false;
      }
      return true;
    }(),
    "a side's row stands at its enumeration value");
}  // namespace cube_side_detail

inline const CubeSideGeometry* CubeSideGeometry::Find(CubeSide side) {
  auto index = static_cast<unsigned>(side);
  return index < cube_side_detail::Sides.size() ? &cube_side_detail::Sides[index] : nullptr;
}
