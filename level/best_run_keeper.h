#pragma once
#include "level/ghost_ball.h"

#include <memory>

namespace engine {
class Engine;
class Scene;
class Transform;
}  // namespace engine
class Game;
class GameOverBehaviour;
class RunRecorder;

// A level's best run as its controller plays along with it. The attempt is recorded from the
// scene's first frame and kept when it becomes the level's best; the kept run's ghost rolls beside
// the player's ball from each launch; and the scene may be the watching of the kept run, which
// the result panel offers. A scene that is no numbered level (level 0) keeps, shows and offers
// nothing.
class BestRunKeeper {
 public:
  // An attempt this long or longer (the designer tools' time-out) is never kept as a best run.
  static constexpr double RunTimeOutSeconds = 120.0;

  BestRunKeeper();
  // A watch this scene played ends with it.
  ~BestRunKeeper();

  // In the controller's start: the recording begins, and the scene claims the watch of the run
  // it was loaded for, or else shows the kept run's ghost.
  void Begin(engine::Engine& engine, engine::Scene& scene, int level);
  // First in every frame tick of the controller: a watch whose frames are spent hands the scene
  // to the player, and the frame (its length, pointer events and the ball's pose) is recorded.
  void FrameTick(const engine::Transform& ball);
  // The launch swipe: the poses start again, and so does the ghost.
  void Launch();
  // A restart: the ghost waits for the next launch.
  void Restart();

  // At the goal, before the panel stores the result (which writes the progress out at once): a
  // kill between the two leaves a run one best ahead of the progress, never a best without its
  // run.
  void KeepIfNewBest(const Game& game);
  // From here the player plays this scene: the next launch has its ghost.
  void EndWatch();
  // On the open panel, while the level has a kept run made on a canvas of this one's shape.
  void OfferWatch(GameOverBehaviour& panel);
  // The panel's watch button: the level's scene again, playing the kept run.
  void Watch(GameOverBehaviour& panel);

  const GhostBall& Ghost() const { return _ghost; }
  const RunRecorder& Run() const { return *_run; }
  // This scene plays the level's kept best run (RunWatch), not the player.
  bool IsWatching() const { return _watching; }

 private:
  // The frame of the scene, from 1.
  long SceneFrame() const;
  void PlaceGhost();

  engine::Engine* _engine = nullptr;
  engine::Scene* _scene = nullptr;
  int _level = 0;
  std::unique_ptr<RunRecorder> _run;  // held apart: a kept run brings JSON, which its users need not see
  long _firstFrame = 0;               // the engine's frame count in the scene's first frame
  GhostBall _ghost;
  bool _watching = false;
};
