#pragma once
#include <cstddef>

namespace engine::SceneLoad {

// What a scene file may ask for. A file is data from outside: each limit is far above what a
// level needs and keeps a bad file from taking the stack, memory or minutes.
inline constexpr size_t MaxFileBytes = 8u << 20;
inline constexpr int MaxJsonDepth = 64;
inline constexpr int MaxObjectDepth = 24;            // objects inside objects, prefabs' own included
inline constexpr size_t MaxObjectsPerScene = 20000;  // after prefab expansion
inline constexpr size_t MaxNameLength = 200;         // object, prefab and scene names
inline constexpr size_t MaxTextLength = 10000;       // any string field
// Dynamic bodies (a RigidBody that is not kinematic: balls, helper balls) a scene may hold,
// inactive ones counted, since they may be switched on. A level holds the ball and at most two
// helper balls. Helper balls falling onto Level 1's floor, stepped headless on a desktop core,
// cost a median 0.27 ms a frame at 64 (99th percentile 0.44 ms), 0.63 ms at 128 and 1.9 ms at
// 256 (4 ms), before each is drawn; a phone's core is some four times slower. 64 keeps a phone's
// physics under 2 ms of a 16.7 ms frame and leaves twenty times what a level uses.
inline constexpr size_t MaxDynamicBodies = 64;
// Prefabs placed inside prefabs, a prefab's children one deeper: a prefab placing itself ends here.
inline constexpr int MaxPrefabDepth = 8;

}  // namespace engine::SceneLoad
