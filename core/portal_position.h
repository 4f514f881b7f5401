#pragma once
#include <initializer_list>

// The edge of a cube side at which a portal sits. Seen from outside, a side's left edge lies
// toward -x on Front, -z on Right, +x on Back and +z on Left; top is +y on every side.
enum class PortalPosition { Left = 0, Right = 1, Top = 2, Bottom = 3 };
inline constexpr std::initializer_list<const char*> PortalPositionNames = {"Left", "Right", "Top", "Bottom"};
