/*
 * Keeps the assisted speeds as one text preference. All parses it into a map, SpeedOf looks a
 * level up in that map, and Set parses, changes one entry and writes the whole text back.
 */
#include "core/assisted_results.h"

#include "platform/system/preferences.h"

#include <charconv>
#include <string_view>

namespace {

// The whole text must be a number: "60x", " 60" and an overflowing value all fail.
bool ReadInt(std::string_view text, int& value) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::map<int, int> AssistedResults::All() {
  std::map<int, int> levels;
  if (!engine::Preferences::HasString(SettingKey)) return levels;
  std::string text = engine::Preferences::GetString(SettingKey);
  std::string_view rest = text;
  while (!rest.empty()) {
    auto end = rest.find(';');
    std::string_view record = rest.substr(0, end);
    // A last record without its semicolon is still read, and the loop then ends.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    auto bar = record.find('|');
    if (bar == std::string_view::npos) continue;
    int level = 0;
    int speed = 0;
    if (!ReadInt(record.substr(0, bar), level) || !ReadInt(record.substr(bar + 1), speed)) continue;
    // Keeps every speed in the map within 1 to 99, so 100 can mean unassisted.
    if (speed <= 0 || speed >= 100) continue;
    levels[level] = speed;
  }
  return levels;
}

int AssistedResults::SpeedOf(int level) {
  auto levels = All();
  auto it = levels.find(level);
  return it == levels.end() ? 100 : it->second;
}

void AssistedResults::Set(int level, int speedPercent) {
  auto levels = All();
  bool had = levels.count(level) > 0;
  if (speedPercent >= 100) {
    if (!had) return;  // an unassisted store stays without the key
    levels.erase(level);
  } else {
    levels[level] = speedPercent;
  }
  std::string text;
  // Rewriting from the map sorts by level and drops malformed records.
  for (const auto& [number, speed] : levels) text += std::to_string(number) + "|" + std::to_string(speed) + ";";
  engine::Preferences::SetString(SettingKey, text);
}
