#include "platform/system/json_text.h"

#include <climits>
#include <cmath>
#include <limits>
#include <set>

namespace engine {
namespace {

using nlohmann::json;
using Event = json::parse_event_t;

// Thrown from the parser's callback: the parser gives up and the part built so far is freed.
struct Refusal {
  std::string problem;
};

std::string Escape(const std::string& key) {
  std::string escaped;
  for (char c : key) {
    if (c == '~') {
      escaped += "~0";
    } else if (c == '/') {
      escaped += "~1";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// The JSON path of the value being read: the keys and array positions above it.
class PathTracker {
 public:
  void Open(bool isObject) {
    _levels.push_back({isObject, {}, "", 0});
    if (!isObject) _levels.back().index = 0;
  }
  void Close() {
    if (!_levels.empty()) _levels.pop_back();
    CountElement();
  }
  // A key of the innermost object; false when it was there before.
  bool Key(const std::string& key) {
    auto& level = _levels.back();
    level.key = key;
    return level.keys.insert(key).second;
  }
  void Value() { CountElement(); }
  std::string Path() const {
    std::string path;
    for (auto& level : _levels) {
      path += "/" + (level.isObject ? Escape(level.key) : std::to_string(level.index));
    }
    return path;
  }

 private:
  struct Level {
    bool isObject;
    std::set<std::string> keys;
    std::string key;
    size_t index;
  };
  void CountElement() {
    if (!_levels.empty() && !_levels.back().isObject) ++_levels.back().index;
  }
  std::vector<Level> _levels;
};

}  // namespace

bool ParseJsonText(const std::string& text, const JsonTextLimits& limits, JsonText& out, std::string& problem) {
  out = JsonText{};
  PathTracker where;
  auto callback = [&](int depth, Event event, json& parsed) -> bool {
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        if (depth >= limits.MaxDepth) {
          throw Refusal{where.Path() + ": nested more than " + std::to_string(limits.MaxDepth) + " levels deep"};
        }
        where.Open(event == Event::object_start);
        break;
      case Event::object_end:
      case Event::array_end:
        where.Close();
        break;
      case Event::key:
        if (!where.Key(parsed.get<std::string>())) {
          if (limits.RefuseRepeatedKeys) throw Refusal{where.Path() + ": key repeated"};
          out.RepeatedKeys.push_back(where.Path());
        }
        break;
      case Event::value:
        where.Value();
        break;
    }
    return true;
  };
  try {
    out.Document = json::parse(text, callback);
    return true;
  } catch (const Refusal& refusal) {
    problem = refusal.problem;
  } catch (const json::exception& e) {
    // Parse errors and numbers out of range (out_of_range 406) alike.
    problem = std::string("broken JSON: ") + e.what();
  }
  out = JsonText{};
  return false;
}

bool JsonToInt(const json& value, int& out) {
  if (value.is_number_unsigned()) {
    if (value.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) return false;
    out = static_cast<int>(value.get<uint64_t>());
    return true;
  }
  if (!value.is_number_integer()) return false;
  int64_t number = value.get<int64_t>();
  if (number < INT_MIN || number > INT_MAX) return false;
  out = static_cast<int>(number);
  return true;
}

bool JsonToFloat(const json& value, float& out) {
  if (!value.is_number()) return false;
  double number = value.get<double>();
  if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(number);
  return true;
}

}  // namespace engine
