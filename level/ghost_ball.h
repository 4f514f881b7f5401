#pragma once
#include "core/ball_pose.h"

#include <vector>

namespace engine {
class SceneObject;
}

// The ghost of a level's kept best run: a translucent ball with no body or collider, so it never
// collides, presses a button, travels through a portal or reaches a sensor. From each launch of
// the player's ball it shows the kept run's poses frame for frame (pose 0 in the launch frame);
// it is hidden before a launch, after its last pose and from a restart to the next launch.
class GhostBall {
 public:
  static constexpr const char* PrefabName = "GhostBall";

  void Attach(engine::SceneObject* object, std::vector<BallPose> poses);
  bool IsAttached() const { return _object != nullptr; }
  void Launch();
  // Once a frame: the next pose.
  void StepFrame();
  void Hide();

  engine::SceneObject* Object() const { return _object; }
  // The index of the pose shown, or -1 while hidden.
  long PoseShown() const { return _shown; }

 private:
  void Show(bool visible);

  engine::SceneObject* _object = nullptr;
  std::vector<BallPose> _poses;
  bool _running = false;
  long _next = 0;
  long _shown = -1;
};
