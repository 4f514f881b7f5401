#pragma once
#include <initializer_list>

// How a slider travels along its direction: at constant speed, turning at the ends, or on a sine.
enum class KinematicMoveFunction { Linear = 0, Sinus = 1 };
inline constexpr std::initializer_list<const char*> KinematicMoveFunctionNames = {"Linear", "Sinus"};
