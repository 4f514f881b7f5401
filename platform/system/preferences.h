#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// Writes `text` as `file` the way the store writes prefs.json: a temporary beside it is written,
// forced to disk and renamed over the file, then the folder is synced, so a killed process leaves
// the old file or the new one, never a broken one. False and `problem` when a step fails; the
// temporary is then removed and the old file left as it was.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text, std::string& problem);

// Integers and strings by key, kept as one JSON object in `prefs.json` of a folder.
//
// Writing is crash-safe: a temporary file is written, flushed to disk and renamed over the old
// one, so a killed process leaves either the old or the new file, never a broken one. Values set
// without an explicit Save() still reach the disk soon: the engine calls FlushIfDirty() at the end
// of every frame, when the app goes to the background and at exit.
//
// Nothing the player saved is ever thrown away by a load:
// - a file that exists but cannot be read (permissions, an I/O error) is left alone: the store runs
//   in memory only and never writes over it (IsMemoryOnly), with one error line;
// - a file that is not a JSON object is moved aside whole and the store starts empty;
// - single values that are neither an integer nor a string, integers out of the 32-bit range,
//   numbers no double holds (1e400) and repeated keys are left out of the store, while every well-formed value is kept;
//   the original file is copied aside first so the values left out stay on disk.
// A write-out that fails (a full or read-only disk) is retried quietly: one error line for the
// first failure, one line when it works again. Meanwhile the values live in memory only, and
// IsKeptOnDisk() says so, so that nothing claims a value was kept that a crash or exit would lose.
class PreferenceStore {
 public:
  // A store with no folder lives in memory only (tests).
  PreferenceStore() = default;
  // Reads `folder/prefs.json`; a `prefs.json.tmp` left by a killed write-out is removed first.
  explicit PreferenceStore(std::filesystem::path folder);

  bool HasKey(const std::string& key) const;
  // Whether the key holds a string (a key holding an integer reads as absent for GetString).
  bool HasString(const std::string& key) const;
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
  // Writes the values out at once when any changed (no trace line, unlike Save()); true when the
  // disk holds every value (see IsKeptOnDisk).
  bool WriteOutNow();
  bool IsDirty() const { return _dirty; }

  const std::filesystem::path& File() const { return _file; }
  // Where the original file was kept aside at load (damaged, or with values left out), or empty.
  const std::filesystem::path& DamagedCopy() const { return _damagedCopy; }
  // The keys whose values were left out at load.
  const std::vector<std::string>& SetAsideKeys() const { return _setAsideKeys; }
  // True when the file could not be read: nothing is written to disk for the whole run.
  bool IsMemoryOnly() const { return _memoryOnly; }
  // True while write-outs fail (they are retried), here or on their way to the real storage.
  bool IsWriteFailing() const { return _failedWrites > 0 || _carryFailing; }
  // False while a value set lives in memory alone: the file cannot be read, or write-outs (or their
  // carrying to a browser's storage) fail. A store with no folder (tests) keeps everything by
  // definition.
  bool IsKeptOnDisk() const { return _file.empty() || (!_memoryOnly && !IsWriteFailing()); }
  // Where the file system is only a copy (a browser's IndexedDB), the platform says how carrying
  // a write-out there went. A failed carry counts as a failed write-out: the values stay in
  // memory and the file is written (and carried) again at the next retry.
  void CarryFailed(const std::string& problem);
  void CarryDone();

  // Flushes between a failure and the next retry; an explicit Save() always tries at once.
  static constexpr int FlushesBetweenRetries = 60;

 private:
  void Load();
  void RemoveStaleTemporary();
  void KeepOriginalAside(const std::string& text, const std::string& problem, bool moveIt);
  bool WriteOut();
  bool TryWriteOut(std::string& problem);

  using Value = std::variant<int, std::string>;
  std::map<std::string, Value> _values;
  std::filesystem::path _file;
  std::filesystem::path _damagedCopy;
  std::vector<std::string> _setAsideKeys;
  bool _dirty = false;
  bool _memoryOnly = false;
  int _failedWrites = 0;
  bool _carryFailing = false;
  int _flushesUntilRetry = 0;
  std::function<void()> _writtenOut;
};

// The process-wide store the game reads and writes; the engine points it at its own store.
// Until then it is an in-memory store.
class Preferences {
 public:
  static PreferenceStore& Store();
  static void Use(PreferenceStore* store);

  static bool HasKey(const std::string& key) { return Store().HasKey(key); }
  static bool HasString(const std::string& key) { return Store().HasString(key); }
  static int GetInt(const std::string& key, int defaultValue = 0) { return Store().GetInt(key, defaultValue); }
  static std::string GetString(const std::string& key, const std::string& defaultValue = "") {
    return Store().GetString(key, defaultValue);
  }
  static void SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
  static void SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
  static void Save() { Store().Save(); }
};

}  // namespace engine
