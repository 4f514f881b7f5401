#include "platform/system/preferences.h"

#include "platform/system/log.h"
#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

nlohmann::json ToJson(const std::variant<int, std::string>& value) {
  if (auto* i = std::get_if<int>(&value)) return *i;
  return std::get<std::string>(value);
}

std::filesystem::path FreeDamagedName(const std::filesystem::path& file) {
  for (int n = 1;; ++n) {
    auto candidate = file.parent_path() / ("prefs.damaged-" + std::to_string(n) + ".json");
    if (!std::filesystem::exists(candidate)) return candidate;
  }
}

// Writes the whole text to path and forces it to disk before returning.
bool WriteDurably(const std::filesystem::path& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  size_t written = 0;
  while (written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    written += static_cast<size_t>(n);
  }
  bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path folder) : _file(folder / "prefs.json") {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  Load();
}

void PreferenceStore::Load() {
  std::ifstream in(_file);
  if (!in) return;  // a fresh installation
  std::stringstream text;
  text << in.rdbuf();
  in.close();

  std::string problem;
  auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    problem = "not a JSON object";
  } else {
    for (auto& [key, value] : parsed.items()) {
      if (value.is_number_integer()) {
        _values[key] = value.get<int>();
      } else if (value.is_string()) {
        _values[key] = value.get<std::string>();
      } else {
        problem = "key \"" + key + "\" holds neither an integer nor a string";
        break;
      }
    }
  }
  if (problem.empty()) return;

  _values.clear();
  _damagedCopy = FreeDamagedName(_file);
  std::error_code error;
  std::filesystem::rename(_file, _damagedCopy, error);
  Log::Error("preferences " + _file.string() + " are damaged (" + problem + "); kept as " + _damagedCopy.string() +
             ", starting with defaults");
}

bool PreferenceStore::HasKey(const std::string& key) const { return _values.count(key) > 0; }

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = _values.find(key);
  if (it == _values.end()) return defaultValue;
  auto* value = std::get_if<int>(&it->second);
  return value ? *value : defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = _values.find(key);
  if (it == _values.end()) return defaultValue;
  auto* value = std::get_if<std::string>(&it->second);
  return value ? *value : defaultValue;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
  _values[key] = value;
  _dirty = true;
  Trace::Emit("pref", {{"key", key}, {"value", value}});
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
  _values[key] = value;
  _dirty = true;
  Trace::Emit("pref", {{"key", key}, {"value", value}});
}

void PreferenceStore::Save() {
  Trace::Emit("prefs-save");
  WriteOut();
}

void PreferenceStore::FlushIfDirty() {
  if (_dirty) WriteOut();
}

bool PreferenceStore::WriteOut() {
  _dirty = false;
  if (_file.empty()) return true;
  nlohmann::json object = nlohmann::json::object();
  for (auto& [key, value] : _values) object[key] = ToJson(value);

  auto temporary = _file;
  temporary += ".tmp";
  if (!WriteDurably(temporary, object.dump(1) + "\n")) {
    Log::Error("could not write preferences to " + temporary.string());
    _dirty = true;
    return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, _file, error);
  if (error) {
    Log::Error("could not replace " + _file.string() + ": " + error.message());
    _dirty = true;
    return false;
  }
  // Make the rename itself durable.
  int dir = ::open(_file.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  if (_writtenOut) _writtenOut();
  return true;
}

namespace {
PreferenceStore*& CurrentStore() {
  static PreferenceStore inMemory;
  static PreferenceStore* current = &inMemory;
  return current;
}
}  // namespace

PreferenceStore& Preferences::Store() { return *CurrentStore(); }

void Preferences::Use(PreferenceStore* store) {
  static PreferenceStore inMemory;
  CurrentStore() = store ? store : &inMemory;
}

}  // namespace engine
