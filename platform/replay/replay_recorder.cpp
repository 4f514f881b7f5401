#include "platform/replay/replay_recorder.h"

#include "platform/ui/ui_event_system.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>

namespace engine {

void ReplayRecorder::Deliver(long frame, Input& input) {
  for (const PointerInput& event : input.PointerEvents()) {
    if (event.Type == PointerInput::Kind::Down) {
      if (_pressed) Finish();  // a second down without an up: the first gesture ends there
      _pressed = true;
      _current.Samples = {{frame, event}};
    } else if (_pressed) {
      _current.Samples.push_back({frame, event});
      if (event.Type == PointerInput::Kind::Up) Finish();
    }
  }
  if (input.BackKeyDown()) _backPresses.push_back(frame);
}

void ReplayRecorder::Finish() {
  _gestures.push_back(std::move(_current));
  _current = {};
  _pressed = false;
}

namespace {

using nlohmann::json;

json Point(Vec2 p) { return json::array({p.x, p.y}); }

const char* KindName(PointerInput::Kind kind) {
  switch (kind) {
    case PointerInput::Kind::Down:
      return "down";
    case PointerInput::Kind::Move:
      return "move";
    case PointerInput::Kind::Up:
      break;
  }
  return "up";
}

}  // namespace

std::string ReplayRecorder::ToJson() const {
  std::multimap<long, json> events;  // by frame, in the order they were made
  std::vector<Gesture> gestures = _gestures;
  if (_pressed) gestures.push_back(_current);
  for (const Gesture& gesture : gestures) {
    const Sample& press = gesture.Samples.front();
    const Sample& release = gesture.Samples.back();
    bool released = release.Event.Type == PointerInput::Kind::Up;
    const Sample* crossing = nullptr;
    for (const Sample& sample : gesture.Samples) {
      if (glm::length(sample.Event.Position - press.Event.Position) >= UiEventSystem::DragThreshold) {
        crossing = &sample;
        break;
      }
    }
    if (released && !crossing) {
      events.insert({press.Frame, {{"frame", press.Frame}, {"tap", Point(press.Event.Position)}}});
      continue;
    }
    if (released) {
      // A swipe of n frames goes down at frame f, begins its drag with the first move at f + 1
      // and ends with the last at f + n: its drag lasts n - 1 frames, like the recorded one.
      long frames = std::max(1L, release.Frame - crossing->Frame + 1);
      long start = std::max(1L, crossing->Frame - 1);
      Vec2 step = (release.Event.Position - press.Event.Position) / static_cast<float>(frames);
      if (glm::length(step) >= UiEventSystem::DragThreshold) {
        json swipe = {{"from", Point(press.Event.Position)}, {"to", Point(release.Event.Position)}, {"frames", frames}};
        events.insert({start, {{"frame", start}, {"swipe", swipe}}});
        continue;
      }
    }
    for (const Sample& sample : gesture.Samples) {
      events.insert(
          {sample.Frame, {{"frame", sample.Frame}, {KindName(sample.Event.Type), Point(sample.Event.Position)}}});
    }
  }
  for (long frame : _backPresses) events.insert({frame, {{"frame", frame}, {"key", "back"}}});

  std::string text = "{\"events\": [";
  bool first = true;
  for (const auto& [frame, event] : events) {
    text += (first ? "\n  " : ",\n  ") + event.dump();
    first = false;
  }
  return text + "\n]}\n";
}

bool ReplayRecorder::Save(const std::string& path, std::string& error) const {
  std::ofstream out(path);
  if (out) out << ToJson();
  // The text sits in the stream's buffer until the close: a full disk shows only there.
  if (out.is_open()) out.close();
  if (out.fail()) {
    error = "cannot write the recording to " + path;
    return false;
  }
  return true;
}

}  // namespace engine
