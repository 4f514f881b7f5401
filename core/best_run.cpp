/*
 * Turns a level's best run into JSON text and back, and keeps one run per level. FileOf decides
 * where: a file in a "runs" folder beside the preference file, or a map in memory when it returns
 * an empty path. Keep writes through ToText; Find reads through FromText, which checks every field
 * it takes. A file that fails those checks is renamed and logged, so that the level then counts as
 * having no kept run.
 */
#include "core/best_run.h"

#include "core/app_settings.h"
#include "core/game.h"
#include "platform/system/json_text.h"
#include "platform/system/log.h"
#include "platform/system/preferences.h"
#include "platform/system/process_state.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using nlohmann::json;

// Poses are kept to 1e-5 world units (and of a unit quaternion): far below a pixel, and a run of
// two minutes stays a few hundred kilobytes.
double Rounded(float value) { return std::round(static_cast<double>(value) * 1e5) / 1e5; }

// Carries the place and reason of a failed check out of the nested helpers. FromText catches it,
// so it does not reach callers.
struct RunError {
  std::string path;
  std::string message;
};

[[noreturn]] void Fail(const std::string& path, const std::string& message) { throw RunError{path, message}; }

// The reference points into the document, so it must not outlive it.
const json& Member(const json& document, const char* key) {
  auto it = document.find(key);
  if (it == document.end()) Fail(std::string("/") + key, "missing");
  return *it;
}

// Both bounds are inclusive. The path names only the key, so a caller reading a nested object has
// to add the parent's path itself.
int Integer(const json& document, const char* key, int minimum, int maximum) {
  const json& value = Member(document, key);
  int number = 0;
  if (!engine::JsonToInt(value, number) || number < minimum || number > maximum) {
    Fail(std::string("/") + key,
         "expected an integer from " + std::to_string(minimum) + " to " + std::to_string(maximum));
  }
  return number;
}

bool Flag(const json& document, const char* key) {
  const json& value = Member(document, key);
  if (!value.is_boolean()) Fail(std::string("/") + key, "expected true or false");
  return value.get<bool>();
}

// The finite check keeps NaN and infinity out of the canvas size and the poses.
float Finite(const json& value, const std::string& path) {
  float number = 0;
  if (!value.is_number() || !engine::JsonToFloat(value, number) || !std::isfinite(number)) {
    Fail(path, "expected a number");
  }
  return number;
}

// A static inside a function is built on first use, so code running during static initialisation
// can call this in any order.
std::map<int, BestRun>& InMemory() {
  static std::map<int, BestRun> runs;
  return runs;
}

// Exists for its initialiser, which registers the clearing of the in-memory runs at program start.
[[maybe_unused]] const bool Registered = engine::ProcessState::Register("best runs", [] { InMemory().clear(); });

// Counts up from 1, so earlier damaged files are kept: with damaged-1 present the next is
// damaged-2. The link itself is examined, so a dangling symlink also counts as taken.
std::filesystem::path FreeDamagedName(const std::filesystem::path& file, int level) {
  for (int n = 1;; ++n) {
    auto candidate = file.parent_path() / ("Level" + std::to_string(level) + ".damaged-" + std::to_string(n) + ".json");
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error))) return candidate;
  }
}

// After a successful rename the level's file name is free, so the next Find returns nothing
// without logging again. If the rename fails the file stays, and the next Find reports it once
// more.
void SetAside(const std::filesystem::path& file, int level, const std::string& problem) {
  auto aside = FreeDamagedName(file, level);
  std::error_code error;
  std::filesystem::rename(file, aside, error);
  engine::Log::Error("best run " + file.string() + " is damaged (" + problem + "); " +
                     (error ? "it could not be moved aside (" + error.message() + ")" : "kept as " + aside.string()) +
                     ", the level has no kept run");
}

}  // namespace

std::string BestRun::ToText() const {
  // Frame lengths are written unrounded, unlike the poses.
  json frames = json::array();
  for (double seconds : FrameSeconds) frames.push_back(seconds);
  json poses = json::array();
  for (const BallPose& pose : Poses) {
    poses.push_back({Rounded(pose.Position.x), Rounded(pose.Position.y), Rounded(pose.Position.z),
                     Rounded(pose.Rotation.x), Rounded(pose.Rotation.y), Rounded(pose.Rotation.z),
                     Rounded(pose.Rotation.w)});
  }
  json document = {{"level", Level},
                   {"gravityUp", GravityUp},
                   {"firstDrag", FirstDrag},
                   {"canvas", {Canvas.x, Canvas.y}},
                   {"speed", SpeedPercent},
                   {"result", {{"timeMs", TimeMs}, {"inversions", Inversions}, {"score", Score}, {"stars", Stars}}},
                   {"launchFrame", LaunchFrame},
                   {"frames", frames},
                   {"replay", Replay},
                   {"poses", poses}};
  return document.dump() + "\n";
}

// Fills a local run and assigns it to the output only after the last check, so on failure the
// caller's run is unchanged and the problem says where and why.
bool BestRun::FromText(const std::string& text, BestRun& run, std::string& problem) {
  engine::JsonText parsed;
  if (!engine::ParseJsonText(text, engine::JsonTextLimits{}, parsed, problem)) return false;
  const json& document = parsed.Document;
  try {
    if (!document.is_object()) Fail("", "expected an object");
    BestRun read;
    read.Level = Integer(document, "level", 1, Game::LevelCount);
    read.GravityUp = Flag(document, "gravityUp");
    read.FirstDrag = Flag(document, "firstDrag");
    const json& canvas = Member(document, "canvas");
    if (!canvas.is_array() || canvas.size() != 2) Fail("/canvas", "expected [width, height] in reference pixels");
    read.Canvas = {Finite(canvas[0], "/canvas/0"), Finite(canvas[1], "/canvas/1")};
    if (read.Canvas.x < 1 || read.Canvas.y < 1) Fail("/canvas", "expected a positive size");
    // The speed is optional: a text without it keeps the default that BestRun gives the field.
    if (document.contains("speed")) {
      read.SpeedPercent = Integer(document, "speed", 1, 100);
      // The range alone is not enough: 90 passes it but is not an offered speed.
      if (std::find(std::begin(AppSettings::GameSpeeds), std::end(AppSettings::GameSpeeds), read.SpeedPercent) ==
          std::end(AppSettings::GameSpeeds)) {
        Fail("/speed", "expected a game speed the options offer (100, 80 or 60)");
      }
    }
    const json& result = Member(document, "result");
    if (!result.is_object()) Fail("/result", "expected an object");
    try {
      read.TimeMs = Integer(result, "timeMs", 0, 10'000'000);
      read.Inversions = Integer(result, "inversions", 0, 1'000'000);
      read.Score = Integer(result, "score", 0, 1'000'000);
      read.Stars = Integer(result, "stars", 0, 3);
    } catch (RunError& e) {
      // Integer reports "/timeMs", which becomes "/result/timeMs" here. The error is caught by
      // reference, so the bare throw passes on the changed object.
      e.path = "/result" + e.path;
      throw;
    }
    const json& frames = Member(document, "frames");
    // The size is checked before the loop, so an oversized list is refused before its entries are
    // copied.
    if (!frames.is_array() || frames.empty() || frames.size() > MaxFrames) {
      Fail("/frames", "expected 1 to " + std::to_string(MaxFrames) + " frame lengths");
    }
    for (size_t i = 0; i < frames.size(); ++i) {
      std::string path = "/frames/" + std::to_string(i);
      if (!frames[i].is_number()) Fail(path, "expected a frame length in seconds");
      double seconds = frames[i].get<double>();
      if (!std::isfinite(seconds) || seconds < 0 || seconds > 60) Fail(path, "expected a frame length in seconds");
      read.FrameSeconds.push_back(seconds);
    }
    // Counted from 1: with 3 frames, 1 to 3 are accepted.
    read.LaunchFrame = Integer(document, "launchFrame", 1, static_cast<int>(frames.size()));
    read.Replay = Member(document, "replay");
    if (!read.Replay.is_object()) Fail("/replay", "expected a replay ({\"events\": [...]})");
    const json& poses = Member(document, "poses");
    // Fewer poses than frames are accepted, even none.
    if (!poses.is_array() || poses.size() > frames.size()) Fail("/poses", "expected at most one pose a frame");
    for (size_t i = 0; i < poses.size(); ++i) {
      std::string path = "/poses/" + std::to_string(i);
      if (!poses[i].is_array() || poses[i].size() != 7) Fail(path, "expected [x, y, z, qx, qy, qz, qw]");
      float v[7];
      for (size_t k = 0; k < 7; ++k) v[k] = Finite(poses[i][k], path + "/" + std::to_string(k));
      // The text stores the rotation as x, y, z, w, but the constructor takes w first, hence v[6]
      // in front. This must match the order in ToText.
      read.Poses.push_back({{v[0], v[1], v[2]}, engine::Quat(v[6], v[3], v[4], v[5])});
    }
    run = std::move(read);
    return true;
  } catch (const RunError& e) {
    // An error about the whole document has an empty path and shows its message alone.
    problem = (e.path.empty() ? "" : e.path + ": ") + e.message;
    return false;
  }
}

// An empty path means there is no place on disk; Keep, TextOf and Find all take it as the sign to
// use memory.
std::filesystem::path BestRunStore::FileOf(int level) {
  const auto& prefs = engine::Preferences::Store();
  if (prefs.File().empty() || prefs.IsMemoryOnly()) return {};
  return prefs.File().parent_path() / "runs" / ("Level" + std::to_string(level) + ".json");
}

// Replaces the level's kept run without comparing the two, so the caller decides which is better.
// It returns false only when the file write fails.
bool BestRunStore::Keep(const BestRun& run) {
  auto file = FileOf(run.Level);
  if (file.empty()) {
    InMemory()[run.Level] = run;
    return true;
  }
  std::error_code ignored;
  // The error is dropped because the result of the write below is what decides success.
  std::filesystem::create_directories(file.parent_path(), ignored);
  std::string problem;
  if (!engine::WriteFileAtomically(file, run.ToText(), problem)) {
    engine::Log::Error("could not keep the best run of level " + std::to_string(run.Level) + " in " + file.string() +
                       " (" + problem + "); the previous one stays");
    return false;
  }
  return true;
}

// Returns the file's text as it stands, without the checks or the clean-up that Find does. An
// empty string means no run, or a file that could not be opened.
std::string BestRunStore::TextOf(int level) {
  auto file = FileOf(level);
  if (file.empty()) {
    auto it = InMemory().find(level);
    return it == InMemory().end() ? "" : it->second.ToText();
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return "";
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Returns a run only if it parses and belongs to the level asked for. In memory mode the stored
// copy is returned without these checks.
std::optional<BestRun> BestRunStore::Find(int level) {
  auto file = FileOf(level);
  if (file.empty()) {
    auto it = InMemory().find(level);
    if (it == InMemory().end()) return std::nullopt;
    return it->second;
  }
  std::error_code error;
  // Only a write-out killed before its rename leaves one; the run file is then the last whole one.
  auto temporary = file;
  // Appends to the file name, giving "Level7.json.tmp" for level 7.
  temporary += ".tmp";
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(temporary, error))) {
    std::filesystem::remove(temporary, error);
  }
  // A level without a run is an ordinary case, so nothing is logged.
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  BestRun run;
  std::string problem;
  // A file that exists but cannot be opened ends here and stays in place; only readable files with
  // bad content are set aside.
  if (!in.good() && !in.eof()) {
    engine::Log::Error("best run " + file.string() + " cannot be read; the level shows no ghost");
    return std::nullopt;
  }
  if (!BestRun::FromText(text.str(), run, problem)) {
    SetAside(file, level, problem);
    return std::nullopt;
  }
  // A valid run under the wrong name, such as a run of level 8 in Level7.json, would show another
  // level's ghost, so it is treated as damaged.
  if (run.Level != level) {
    SetAside(file, level, "it is a run of level " + std::to_string(run.Level));
    return std::nullopt;
  }
  return run;
}
