#pragma once
#include "platform/scene/scene_object.h"

#include <string_view>

// The goal, death, tutorial and portal sensors take a body for the main ball by its object's name
// alone: it begins with "Ball" (case-sensitive), which "HelperBall..." does not.
inline bool IsMainBallObject(const engine::SceneObject* object) {
  return object && std::string_view(object->Name()).substr(0, 4) == "Ball";
}
