/*
 * Plays a kept run back through the engine, with one shared watch as its state. Begin sets gravity
 * and the first-drag flag from the run, hands the engine its frame lengths and loads the level.
 * The level's controller claims the watch in the run's first frame, and Deliver queues the pointer
 * events frame by frame. End, a new Begin or a missing claim leads to Stop, which gives the flag
 * back and clears the watch.
 */
#include "level/run_watch.h"

#include "core/best_run.h"
#include "core/game.h"
#include "core/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/system/process_state.h"
#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

[[maybe_unused]] const bool Registered = engine::ProcessState::Register("run watch", &RunWatch::Forget);

// The kept events are those the level's own canvas saw: down, move and up in reference pixels,
// in frame order.
std::vector<std::pair<long, engine::PointerInput>> PointerEventsOf(const BestRun& run) {
  std::vector<std::pair<long, engine::PointerInput>> events;
  const auto& list = run.Replay.find("events");
  if (list == run.Replay.end() || !list->is_array()) return events;
  for (const auto& event : *list) {
    auto at = event.find("frame");
    // An entry without a whole-number frame is skipped, and the rest of the run still plays.
    if (at == event.end() || !at->is_number_integer()) continue;
    for (auto [key, kind] :
         {std::pair{"down", engine::PointerInput::Kind::Down}, std::pair{"move", engine::PointerInput::Kind::Move},
          std::pair{"up", engine::PointerInput::Kind::Up}}) {
      auto position = event.find(key);
      if (position == event.end() || !position->is_array() || position->size() != 2 || !(*position)[0].is_number() ||
          !(*position)[1].is_number()) {
        continue;
      }
      events.push_back({at->get<long>(), {kind, {(*position)[0].get<float>(), (*position)[1].get<float>()}}});
    }
  }
  // The sort is stable so that events of one frame, such as a down and an up, keep their recorded
  // order.
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return events;
}

}  // namespace

RunWatch& RunWatch::Current() {
  static RunWatch watch;
  return watch;
}

void RunWatch::Begin(engine::Engine& engine, BestRun run) {
  RunWatch& watch = Current();
  // Must come before the flag is saved, or the earlier run's value would be kept as the player's.
  if (watch._engine) watch.Stop();
  watch._firstDragBefore = Game::GlobalIsFirstDrag;
  Game::GlobalIsFirstDrag = run.FirstDrag;
  engine::PhysicsWorld::ResetGravity();
  if (run.GravityUp) engine::PhysicsWorld::SetGravity(-engine::PhysicsWorld::Gravity());
  watch._engine = &engine;
  // At frame count 100 the run's first frame is 101, which Deliver turns back into run frame 1.
  watch._firstFrame = engine.FrameCount() + 1;
  watch._controller = nullptr;
  watch._level = run.Level;
  watch._events = PointerEventsOf(run);
  watch._nextEvent = 0;
  engine::Trace::Emit("watch",
                      {{"level", run.Level}, {"frames", run.FrameSeconds.size()}, {"speed", run.SpeedPercent}});
  // The frame lengths are moved away here, so the trace above counts them first. A speed of 50
  // percent is passed as 0.5.
  engine.PlayBack(std::move(run.FrameSeconds), &watch, run.SpeedPercent / 100.0);
  engine.LoadScene(SceneNames::Level(watch._level));
}

bool RunWatch::Claim(const void* controller, int level) {
  RunWatch& watch = Current();
  if (!watch._engine || watch._controller || watch._level != level) return false;
  if (watch._engine->FrameCount() != watch._firstFrame) return false;
  watch._controller = controller;
  return true;
}

void RunWatch::End(const void* controller) {
  RunWatch& watch = Current();
  if (watch._engine && watch._controller == controller) watch.Stop();
}

void RunWatch::Stop() {
  // The engine pointer and the saved flag are needed before the assignment below wipes them.
  _engine->StopPlayback();
  Game::GlobalIsFirstDrag = _firstDragBefore;
  *this = RunWatch();
}

void RunWatch::Deliver(long frame, engine::Input& input) {
  long runFrame = frame - _firstFrame + 1;
  // The level's scene did not take over in the run's first frame (it failed to load): no watch.
  if (runFrame > 1 && !_controller) return Stop();
  while (_nextEvent < _events.size() && _events[_nextEvent].first < runFrame) ++_nextEvent;
  for (; _nextEvent < _events.size() && _events[_nextEvent].first == runFrame; ++_nextEvent) {
    input.QueuePointer(_events[_nextEvent].second);
  }
}
