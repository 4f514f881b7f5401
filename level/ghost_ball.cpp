/*
 * Steps a ball object through a stored list of poses, one for each StepFrame, from Launch until
 * the list runs out or Hide stops it.
 */
#include "level/ghost_ball.h"

#include "platform/scene/scene_object.h"

void GhostBall::Attach(engine::SceneObject* object, std::vector<BallPose> poses) {
  _object = object;
  _poses = std::move(poses);
  Hide();
}

void GhostBall::Launch() {
  _running = true;
  _next = 0;
}

void GhostBall::StepFrame() {
  if (!_object || !_running) return;
  // With 3 poses the fourth call after a launch hides the ball; an empty list hides it on the
  // first.
  if (_next >= static_cast<long>(_poses.size())) {
    Hide();
    return;
  }
  const BallPose& pose = _poses[static_cast<size_t>(_next)];
  _object->GetTransform().SetPosition(pose.Position);
  _object->GetTransform().SetRotation(pose.Rotation);
  _shown = _next++;
  Show(true);
}

void GhostBall::Hide() {
  _running = false;
  _shown = -1;
  Show(false);
}

void GhostBall::Show(bool visible) {
  if (_object && _object->ActiveSelf() != visible) _object->SetActive(visible);
}
