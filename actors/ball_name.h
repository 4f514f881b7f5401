#pragma once
#include "platform/scene/scene_object.h"

#include <string_view>

// The game tells scene objects apart by the start of their names, case-sensitively: the main ball
// ("Ball..."), helper balls ("HelperBall..."), the cube's frame, walls and doors.
inline bool HasNamePrefix(const engine::SceneObject& object, std::string_view prefix) {
  return std::string_view(object.Name()).substr(0, prefix.size()) == prefix;
}

// The goal, death, tutorial and portal sensors take a body for the main ball by its object's name
// alone: it begins with "Ball", which "HelperBall..." does not.
inline bool IsMainBallObject(const engine::SceneObject* object) { return object && HasNamePrefix(*object, "Ball"); }
