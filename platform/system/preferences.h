#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine {

// Integers and strings by key, kept as one JSON object in `prefs.json` of a folder.
//
// Writing is crash-safe: a temporary file is written, flushed to disk and renamed over the old
// one, so a killed process leaves either the old or the new file, never a broken one. Values set
// without an explicit Save() still reach the disk soon: the engine calls FlushIfDirty() at the end
// of every frame, when the app goes to the background and at exit.
class PreferenceStore {
 public:
  // A store with no folder lives in memory only (tests).
  PreferenceStore() = default;
  // Reads `folder/prefs.json`. A damaged file is moved aside under a new name, reported in one
  // error line, and the store starts empty.
  explicit PreferenceStore(std::filesystem::path folder);

  bool HasKey(const std::string& key) const;
  // A key holding the other type reads as absent.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, const std::string& value);

  // The explicit write-out.
  void Save();
  // Called after each successful write-out: where the file system is only a copy of the real
  // storage (a browser's IndexedDB), the platform carries the file there.
  void OnWrittenOut(std::function<void()> listener) { _writtenOut = std::move(listener); }
  void FlushIfDirty();
  bool IsDirty() const { return _dirty; }

  const std::filesystem::path& File() const { return _file; }
  // Where a damaged file was kept aside at load, or empty.
  const std::filesystem::path& DamagedCopy() const { return _damagedCopy; }

 private:
  void Load();
  bool WriteOut();

  using Value = std::variant<int, std::string>;
  std::map<std::string, Value> _values;
  std::filesystem::path _file;
  std::filesystem::path _damagedCopy;
  bool _dirty = false;
  std::function<void()> _writtenOut;
};

// The process-wide store the game reads and writes; the engine points it at its own store.
// Until then it is an in-memory store.
class Preferences {
 public:
  static PreferenceStore& Store();
  static void Use(PreferenceStore* store);

  static bool HasKey(const std::string& key) { return Store().HasKey(key); }
  static int GetInt(const std::string& key, int defaultValue = 0) { return Store().GetInt(key, defaultValue); }
  static std::string GetString(const std::string& key, const std::string& defaultValue = "") {
    return Store().GetString(key, defaultValue);
  }
  static void SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
  static void SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
  static void Save() { Store().Save(); }
};

}  // namespace engine
