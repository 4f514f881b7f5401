#include "level/best_run_keeper.h"

#include "core/app_settings.h"
#include "core/assisted_results.h"
#include "core/best_run.h"
#include "core/game.h"
#include "core/level_score_repository.h"
#include "level/run_recorder.h"
#include "level/run_watch.h"
#include "overlays/game_over_behaviour.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/system/log.h"

#include <string>
#include <utility>

BestRunKeeper::BestRunKeeper() : _run(std::make_unique<RunRecorder>()) {}

BestRunKeeper::~BestRunKeeper() { RunWatch::End(this); }

void BestRunKeeper::Begin(engine::Engine& engine, engine::Scene& scene, int level) {
  _engine = &engine;
  _scene = &scene;
  _level = level;
  _firstFrame = engine.FrameCount();
  _run->Begin(level, engine::PhysicsWorld::Gravity().y > 0, Game::GlobalIsFirstDrag, engine.Canvas().CanvasSize);
  _watching = level > 0 && RunWatch::Claim(this, level);
  if (_watching) {
    _run->Spoil("a watched run");
  } else {
    PlaceGhost();
  }
}

long BestRunKeeper::SceneFrame() const { return _engine->FrameCount() - _firstFrame + 1; }

// The frame's pointer events are those of the whole frame, the same in every component's tick.
void BestRunKeeper::FrameTick(const engine::Transform& ball) {
  // The run's frames are spent without a result (it no longer plays the same): the player's turn.
  if (_watching && !_engine->IsPlayingBack()) EndWatch();
  if (_level <= 0) return;
  _run->RecordFrame(SceneFrame(), _engine->FrameHandSeconds(), _engine->GetInput().PointerEvents(),
                    _engine->Canvas().CanvasSize);
  _run->RecordPose({ball.Position(), ball.Rotation()});
  _ghost.StepFrame();
}

void BestRunKeeper::Launch() {
  _run->MarkLaunch(SceneFrame());
  _ghost.Launch();
}

void BestRunKeeper::Restart() { _ghost.Hide(); }

void BestRunKeeper::KeepIfNewBest(const Game& game) {
  if (_level <= 0) return;
  LevelScoreRepository stored;
  stored.LoadForDisplay();
  const LevelScore* record = stored.GetLevelScoreForNumber(_level);
  ScoreResult result = game.CalculateScore();
  if (!record) return;
  // As the score handler will judge it: the run kept must be the one the best now stands on.
  if (!result.Beats(record->Score, AssistedResults::IsAssisted(_level))) return;
  if (_run->IsSpoiled()) {
    engine::Log::Debug("level " + std::to_string(_level) + ": the best run is not kept: " + _run->SpoiledReason());
    return;
  }
  if ((game.EndTime - game.StartTime).TotalSeconds() >= RunTimeOutSeconds) return;
  BestRunStore::Keep(_run->Finish(game, result));
}

void BestRunKeeper::EndWatch() {
  if (!_watching) return;
  _watching = false;
  RunWatch::End(this);
  if (!_ghost.IsAttached()) PlaceGhost();
}

// Only on a canvas of the run's shape: its input is in that canvas's reference pixels, and the
// HUD's buttons stand elsewhere on another.
void BestRunKeeper::OfferWatch(GameOverBehaviour& panel) {
  if (_level <= 0) return;
  auto run = BestRunStore::Find(_level);
  panel.OfferWatch(run && run->Canvas == _engine->Canvas().CanvasSize);
}

void BestRunKeeper::Watch(GameOverBehaviour& panel) {
  auto run = BestRunStore::Find(_level);
  if (!run) return;
  panel.OfferWatch(false);
  RunWatch::Begin(*_engine, std::move(*run));
}

void BestRunKeeper::PlaceGhost() {
  if (_level <= 0 || !AppSettings::Ghost()) return;
  auto run = BestRunStore::Find(_level);
  if (!run || run->Poses.empty()) return;
  std::string error;
  engine::SceneObject* object = _engine->Files().Instantiate(*_scene, GhostBall::PrefabName, error);
  if (!object) {
    engine::Log::Error("no ghost of the best run: " + error);
    return;
  }
  _ghost.Attach(object, std::move(run->Poses));
}
