/*
 * Plays recorded input back into the engine, frame by frame. Load reads the file and hands its
 * text to Parse, where ReplayReader checks the events and expands them into single actions, kept
 * in a map from frame number to action list. Deliver then looks up the current frame, less the
 * frozen ones so far, and Perform passes its actions to Input. Faults in the document end the load
 * with an error; a click that finds no target shows only while playing and is kept for Failed.
 */
#include "platform/replay/replay.h"

#include "platform/system/clock.h"

#include "platform/engine/engine.h"
#include "platform/scene/scene.h"
#include "platform/system/json_text.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_layout.h"

#include <nlohmann/json.hpp>

#include <set>

namespace engine {
namespace {

using nlohmann::json;
using Action = ReplayInputSource::Action;

// Thrown by Fail and caught in Parse, so it does not leave this code. The path names the spot in
// the document, such as /events/3/tap, and is empty for the document as a whole.
struct ReplayError {
  std::string path;
  std::string message;
};

// Must not return: callers read the value straight after their check, as if it had passed.
[[noreturn]] void Fail(const std::string& path, const std::string& message) { throw ReplayError{path, message}; }

// Frame numbers and swipe lengths are bounded: a replay is a file from outside, and a swipe of
// two billion frames would queue two billion moves. 10 million frames are 46 hours at 60 fps.
constexpr long MaxFrame = 10'000'000;
// MaxFrame bounds only where an event starts. A swipe's later steps may run past it, up to frame
// 10'010'000.
constexpr long MaxSwipeFrames = 10'000;
// Moves, taps and keys of a whole replay, swipes' steps included: a short file of long swipes
// must not queue a billion of them.
constexpr size_t MaxActions = 1'000'000;
// As for scenes: a replay is data from outside, and a million one-action events fit in far less.
constexpr size_t MaxFileBytes = 8u << 20;

// A whole number written as 3.0 is a JSON float and is refused; 3 is taken. The type is tested
// before get<long>, which throws the JSON library's own exception on a string, and Parse catches
// only ReplayError.
long PositiveInteger(const json& value, const std::string& path, long maximum) {
  if (!value.is_number_integer() || value.get<long>() < 1) Fail(path, "expected a positive integer");
  if (value.get<long>() > maximum) Fail(path, "expected at most " + std::to_string(maximum));
  return value.get<long>();
}

Vec2 Point(const json& value, const std::string& path) {
  // The size is tested before the elements are read, as indexing a const JSON array past its end
  // is undefined.
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
    Fail(path, "expected [x, y] in reference pixels");
  }
  Vec2 point{0.0f};
  if (!JsonToFloat(value[0], point.x) || !JsonToFloat(value[1], point.y)) {
    Fail(path, "expected [x, y] within the float range");
  }
  return point;
}

// Each name here needs its branch in ReadEvent: one without it would be accepted and queue
// nothing.
const std::set<std::string> ActionKeys = {"down", "move", "up", "tap", "swipe", "click", "key", "away"};
// An hour of background is plenty for any test.
constexpr double MaxAwaySeconds = 3600;

// Writes straight into the caller's map, which must outlive it. The action count runs over the
// whole document, so one reader serves one replay.
class ReplayReader {
 public:
  explicit ReplayReader(std::map<long, std::vector<Action>>& frames) : _frames(frames) {}

  void ReadDocument(const json& document) {
    if (!document.is_object()) Fail("", "expected an object with \"events\"");
    for (auto& [key, value] : document.items()) {
      if (key != "events" && key != "comment") Fail("/" + key, "unknown key");
    }
    auto events = document.find("events");
    // The end test comes first, since the iterator may be dereferenced only when the key was
    // found.
    if (events == document.end() || !events->is_array()) Fail("/events", "expected an array of events");
    for (size_t i = 0; i < events->size(); ++i) ReadEvent((*events)[i], "/events/" + std::to_string(i));
  }

 private:
  // Takes the one key that is neither "frame" nor "comment" as the action, then checks its value
  // and queues what it stands for.
  void ReadEvent(const json& event, const std::string& path) {
    if (!event.is_object()) Fail(path, "expected an object with \"frame\" and one action");
    std::string action;
    for (auto& [key, value] : event.items()) {
      if (key == "frame" || key == "comment") continue;
      if (!ActionKeys.count(key))
        Fail(path + "/" + key, "unknown key (one of down, move, up, tap, swipe, click, key, away)");
      // Keys come in sorted order, not in the file's: an event with "up" before "down" is reported
      // at "up", with "down" as the one already there.
      if (!action.empty()) Fail(path + "/" + key, "one action an event (already \"" + action + "\")");
      action = key;
    }
    if (!event.contains("frame")) Fail(path + "/frame", "missing (the frame the event happens in, from 1)");
    long frame = PositiveInteger(event["frame"], path + "/frame", MaxFrame);
    // Has to come before event[action], since looking up a missing key in a const object is
    // undefined.
    if (action.empty()) Fail(path, "no action (one of down, move, up, tap, swipe, click, key, away)");
    const json& value = event[action];
    std::string where = path + "/" + action;
    // The path goes along with the action so that Perform can still name the event when a click
    // fails.
    if (action == "down") Add(frame, {Action::Kind::Down, Point(value, where), "", where});
    if (action == "move") Add(frame, {Action::Kind::Move, Point(value, where), "", where});
    if (action == "up") Add(frame, {Action::Kind::Up, Point(value, where), "", where});
    if (action == "tap") {
      Vec2 at = Point(value, where);
      // Both land in the same frame, and the list keeps their order, so the press comes before the
      // release.
      Add(frame, {Action::Kind::Down, at, "", where});
      Add(frame, {Action::Kind::Up, at, "", where});
    }
    if (action == "swipe") ReadSwipe(frame, value, where);
    if (action == "click") {
      if (!value.is_string() || value.get<std::string>().empty()) Fail(where, "expected the name of a UI object");
      // Only the name is stored; Perform looks it up in whatever scene is current in that frame.
      Add(frame, {Action::Kind::Click, Vec2(0.0f), value.get<std::string>(), where});
    }
    if (action == "key") {
      if (!value.is_string() || value.get<std::string>() != "back") Fail(where, "expected \"back\"");
      Add(frame, {Action::Kind::PressBack, Vec2(0.0f), "", where});
      // The release comes a frame later, so "back" at frame 50 is held from 50 to 51.
      Add(frame + 1, {Action::Kind::ReleaseBack, Vec2(0.0f), "", where});
    }
    if (action == "away") {
      if (!value.is_number() || !(value.get<double>() > 0) || value.get<double>() > MaxAwaySeconds) {
        Fail(where, "expected seconds in the background, above 0 and at most 3600");
      }
      Action away{Action::Kind::Away, Vec2(0.0f), "", where};
      away.Seconds = value.get<double>();
      Add(frame, away);
    }
  }

  // Spreads the swipe over the frames after the press. With frame 10, frames 4, from (0, 0) and to
  // (100, 0), Down falls in frame 10, moves to x = 25, 50, 75 and 100 in frames 11 to 14, and Up
  // in frame 14: six actions in all.
  void ReadSwipe(long frame, const json& swipe, const std::string& path) {
    if (!swipe.is_object()) Fail(path, "expected {\"from\": [x, y], \"to\": [x, y], \"frames\": n}");
    for (auto& [key, value] : swipe.items()) {
      if (key != "from" && key != "to" && key != "frames") Fail(path + "/" + key, "unknown key");
    }
    for (const char* key : {"from", "to", "frames"}) {
      if (!swipe.contains(key)) Fail(path + "/" + key, "missing");
    }
    Vec2 from = Point(swipe["from"], path + "/from");
    Vec2 to = Point(swipe["to"], path + "/to");
    long frames = PositiveInteger(swipe["frames"], path + "/frames", MaxSwipeFrames);
    Add(frame, {Action::Kind::Down, from, "", path});
    for (long k = 1; k <= frames; ++k) {
      // Cast before dividing: in whole numbers t would be 0 until the last step.
      float t = static_cast<float>(k) / static_cast<float>(frames);
      Add(frame + k, {Action::Kind::Move, from + (to - from) * t, "", path});
    }
    // Added after the loop so that it follows the last Move of the same frame. It takes "to"
    // itself, free of the rounding in the steps.
    Add(frame + frames, {Action::Kind::Up, to, "", path});
  }

  void Add(long frame, Action action) {
    // Counts before storing: the millionth action is kept, the next one ends the load. Events need
    // not be sorted by frame, as the map orders them, while those of one frame keep the order they
    // were read in.
    if (++_actions > MaxActions) Fail(action.Path, "more than " + std::to_string(MaxActions) + " input actions in all");
    _frames[frame].push_back(std::move(action));
  }

  std::map<long, std::vector<Action>>& _frames;
  size_t _actions = 0;
};

}  // namespace

std::unique_ptr<ReplayInputSource> ReplayInputSource::Load(const std::string& path, Engine& engine,
                                                           std::string& error) {
  std::string text;
  std::string problem;
  if (!ReadBoundedFile(path, MaxFileBytes, text, problem)) {
    error = path + ": " + problem;
    return nullptr;
  }
  return Parse(text, path, engine, error);
}

std::unique_ptr<ReplayInputSource> ReplayInputSource::Parse(const std::string& text, const std::string& displayName,
                                                            Engine& engine, std::string& error) {
  JsonText parsed;
  std::string problem;
  if (!ParseJsonText(text, JsonTextLimits{}, parsed, problem)) {
    error = displayName + ": " + problem;
    return nullptr;
  }
  const json& document = parsed.Document;
  std::unique_ptr<ReplayInputSource> replay(new ReplayInputSource(engine, displayName));
  try {
    // Fills the replay in place. If an event fails, the half-filled replay is dropped with the
    // null return.
    ReplayReader(replay->_frames).ReadDocument(document);
  } catch (const ReplayError& e) {
    error = displayName + ": " + (e.path.empty() ? "" : e.path + ": ") + e.message;
    return nullptr;
  }
  return replay;
}

// Needs a call every frame, frozen ones included, since it counts them itself. If frames 101 to
// 130 are frozen, _framesAway is 30 and engine frame 131 plays the actions of replay frame 101.
void ReplayInputSource::Deliver(long frame, Input& input) {
  // Frozen frames (the game in the background, for whatever reason) are no frames of the replay.
  if (_engine.FrameIsFrozen()) {
    ++_framesAway;
    // The absence is measured on the clock, not in frames. The frame that ends it still counts as
    // frozen, and a freeze this replay did not start has no end time here and is only counted.
    if (_awayUntil && Clock::Now().Ticks >= _awayUntil->Ticks) {
      input.ReportHidden(false);
      _awayUntil.reset();
    }
    return;
  }
  auto it = _frames.find(frame - _framesAway);
  if (it == _frames.end()) return;
  for (const Action& action : it->second) Perform(action, input);
}

void ReplayInputSource::Perform(const Action& action, Input& input) {
  switch (action.Type) {
    case Action::Kind::Down:
      input.QueuePointer({PointerInput::Kind::Down, action.Position});
      break;
    case Action::Kind::Move:
      input.QueuePointer({PointerInput::Kind::Move, action.Position});
      break;
    case Action::Kind::Up:
      input.QueuePointer({PointerInput::Kind::Up, action.Position});
      break;
    case Action::Kind::PressBack:
      input.PressBack();
      break;
    case Action::Kind::ReleaseBack:
      input.ReleaseBack();
      break;
    case Action::Kind::Away:
      input.ReportHidden(true);
      // Deliver lifts the hidden state once this time has passed. Actions listed after it in the
      // same frame are still performed.
      _awayUntil = Clock::Now() + TimeSpan::FromSeconds(action.Seconds);
      break;
    case Action::Kind::Click: {
      Scene* scene = _engine.CurrentScene();
      SceneObject* object = scene ? scene->Find(action.ObjectName) : nullptr;
      if (!object) {
        // Only the first failure is kept; later ones often follow from it and would hide the
        // cause.
        if (_error.empty()) {
          _error = _name + ": " + action.Path + ": no object named \"" + action.ObjectName + "\" in " +
                   (scene ? "scene \"" + scene->Name() + "\"" : "no scene") + " at frame " +
                   std::to_string(_engine.FrameCount());
        }
        return;
      }
      // A click is a tap on a UI element; the centre of a ball or camera means nothing on screen.
      if (!object->GetComponent<RectTransform>()) {
        if (_error.empty()) {
          // The scene cannot be null here, as without one the object was null and the case above
          // returned.
          _error = _name + ": " + action.Path + ": \"" + action.ObjectName + "\" in scene \"" + scene->Name() +
                   "\" is no UI element (no RectTransform) at frame " + std::to_string(_engine.FrameCount());
        }
        return;
      }
      // Worked out in the frame of the click, so it follows an element that has moved since the
      // replay was loaded.
      Vec2 centre = FrameOf(*object, _engine.Canvas().CanvasSize).CanvasRect().Center();
      input.QueuePointer({PointerInput::Kind::Down, centre});
      input.QueuePointer({PointerInput::Kind::Up, centre});
      break;
    }
  }
}

bool ReplayInputSource::Failed(std::string& error) const {
  // Overwrites the caller's text even without a failure, leaving it empty then.
  error = _error;
  return !_error.empty();
}

// The highest key of the ordered map, counted in replay frames without the frozen ones. Since
// events start at frame 1, 0 can only mean an empty replay.
long ReplayInputSource::LastFrame() const { return _frames.empty() ? 0 : _frames.rbegin()->first; }

}  // namespace engine
