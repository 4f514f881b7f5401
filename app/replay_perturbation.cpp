#include "app/replay_perturbation.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

uint64_t HandRandom::Next() {
  // splitmix64: one multiply-xorshift chain a draw, well mixed for any seed, 0 included.
  uint64_t z = (_state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

double HandRandom::Within(double limit) {
  double unit = static_cast<double>(Next() >> 11) / static_cast<double>(1ULL << 53);  // [0, 1)
  return (unit * 2.0 - 1.0) * limit;
}

int HandRandom::WithinWhole(int limit) {
  if (limit <= 0) return 0;
  return static_cast<int>(Next() % static_cast<uint64_t>(2 * limit + 1)) - limit;
}

namespace {

using nlohmann::json;

// Frames of the hand (1/60 s of real time) as frames of a game at `gameSpeed`, rounded.
long GameFrames(double handFrames, double gameSpeed) { return std::lround(handFrames * gameSpeed); }

void PerturbSwipe(json& event, const HandVariation& variation, HandRandom& random, double gameSpeed) {
  json& swipe = event["swipe"];
  double fromX = swipe["from"][0].get<double>(), fromY = swipe["from"][1].get<double>();
  double dx = swipe["to"][0].get<double>() - fromX, dy = swipe["to"][1].get<double>() - fromY;
  double angle = random.Within(variation.SwipeAngleDegrees) * std::numbers::pi / 180.0;
  double length = 1.0 + random.Within(variation.SwipeLengthShare);
  double turnedX = (dx * std::cos(angle) - dy * std::sin(angle)) * length;
  double turnedY = (dx * std::sin(angle) + dy * std::cos(angle)) * length;
  swipe["to"] = json::array({fromX + turnedX, fromY + turnedY});
  // Two frames at least: the first move begins the drag, the last one ends it.
  long reference = swipe["frames"].get<long>();
  long frames = std::max(2L, reference + random.WithinWhole(variation.SwipeFrames));
  if (gameSpeed == 1.0) {
    swipe["frames"] = frames;
    return;
  }
  // The drag lasts from the first move to the last: its real time in the slowed game's frames.
  long end = event["frame"].get<long>() + reference + GameFrames(static_cast<double>(frames - reference), gameSpeed);
  long slowedFrames = std::max(2L, GameFrames(static_cast<double>(frames - 1), gameSpeed) + 1);
  swipe["frames"] = slowedFrames;
  event["frame"] = std::max(1L, end - slowedFrames);
}

}  // namespace

json PerturbReplay(const json& replay, const HandVariation& variation, HandRandom& random, double gameSpeed) {
  json result = replay;
  if (!result.contains("events") || !result["events"].is_array()) return result;
  for (json& event : result["events"]) {
    if (!event.is_object() || !event.contains("frame") || !event["frame"].is_number_integer()) continue;
    if (event.contains("swipe") && event["swipe"].is_object()) {
      PerturbSwipe(event, variation, random, gameSpeed);
    } else if (event.contains("tap")) {
      long frame = event["frame"].get<long>() + GameFrames(random.WithinWhole(variation.TapFrames), gameSpeed);
      event["frame"] = std::max(1L, frame);
    }
  }
  return result;
}
