#pragma once
#include <initializer_list>

// The four upright sides of the level cube. The cube's vertical axis passes through x = 0,
// z = 6; a ball moves in the vertical plane of its side: z = 0 on Front, x = 6 on Right, z = 12 on
// Back, x = -6 on Left.
enum class CubeSide { Front = 0, Right = 1, Back = 2, Left = 3 };
inline constexpr std::initializer_list<const char*> CubeSideNames = {"Front", "Right", "Back", "Left"};
