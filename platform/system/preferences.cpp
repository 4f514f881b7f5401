/*
 * Keeps integers and strings by key in memory and carries them to and from one JSON file.
 * Construction clears a leftover temporary and loads the file, sorting out what it cannot use;
 * after that, reads come from the map alone. A setter changes the map and marks the store dirty,
 * and Save, FlushIfDirty and WriteOutNow all go through WriteOut, which keeps the failure count
 * and the retry delay. The memory-only flag, set at load, stops those writes. A process-wide
 * pointer at the end picks which store the static Preferences calls reach.
 */
#include "platform/system/preferences.h"

#include "platform/system/json_text.h"
#include "platform/system/log.h"
#include "platform/system/process_state.h"
#include "platform/system/trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

nlohmann::json ToJson(const std::variant<int, std::string>& value) {
  if (auto* i = std::get_if<int>(&value)) return *i;
  return std::get<std::string>(value);
}

// Counts up from 1 until a name is free, so earlier damaged copies survive: with
// prefs.damaged-1.json and prefs.damaged-2.json present it gives prefs.damaged-3.json.
std::filesystem::path FreeDamagedName(const std::filesystem::path& file) {
  for (int n = 1;; ++n) {
    auto candidate = file.parent_path() / ("prefs.damaged-" + std::to_string(n) + ".json");
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error))) return candidate;
  }
}

std::filesystem::path TemporaryOf(const std::filesystem::path& file) {
  auto temporary = file;
  temporary += ".tmp";
  return temporary;
}

void RemoveIfFile(const std::filesystem::path& path) {
  std::error_code error;
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) {
    std::filesystem::remove(path, error);
  }
}

enum class ReadResult { Read, Missing, Failed };

ReadResult ReadWholeFile(const std::filesystem::path& path, std::string& text, std::string& problem) {
  // Non-blocking, so that a pipe in its place cannot hang the start.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // Only a file that does not exist is Missing; other open errors are Failed, which makes Load
    // keep the store from writing over it.
    if (errno == ENOENT) return ReadResult::Missing;
    problem = std::strerror(errno);
    return ReadResult::Failed;
  }
  struct stat info {};
  // A folder opens read-only without an error, so the type has to be checked. Asking the open
  // descriptor rather than the path means the file checked is the file read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    problem = "not a regular file";
    ::close(fd);
    return ReadResult::Failed;
  }
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      problem = std::strerror(errno);
      ::close(fd);
      return ReadResult::Failed;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ReadResult::Read;
}

// Writes the whole text to path and forces it to disk before returning.
bool WriteDurably(const std::filesystem::path& path, const std::string& text, std::string& problem) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    problem = std::strerror(errno);
    return false;
  }
  size_t written = 0;
  while (written < text.size()) {
    // write may take only part of the text: if 4 of 10 bytes go through, the next call starts at
    // offset 4 with 6 left.
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      problem = n < 0 ? std::strerror(errno) : "nothing written";
      ::close(fd);
      return false;
    }
    written += static_cast<size_t>(n);
  }
  // errno is read right after the call that failed, and a close error is reported only when fsync
  // succeeded, so problem names the first failure.
  bool synced = ::fsync(fd) == 0;
  if (!synced) problem = std::strerror(errno);
  bool closed = ::close(fd) == 0;
  if (synced && !closed) problem = std::strerror(errno);
  return synced && closed;
}

void SyncFolder(const std::filesystem::path& folder) {
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// Called for values Load has found to be neither a usable int nor a string, so an integer here is
// one that did not fit, and what remains at the end is an object.
std::string Describe(const nlohmann::json& value) {
  if (value.is_number_integer() || value.is_number_unsigned()) return "an integer out of range";
  if (value.is_number()) return "a fraction";
  if (value.is_boolean()) return "a bool";
  if (value.is_null()) return "null";
  if (value.is_array()) return "an array";
  return "an object";
}

std::string Join(const std::vector<std::string>& items) {
  std::string text;
  for (auto& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path folder) : _file(folder / "prefs.json") {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  RemoveStaleTemporary();
  Load();
}

// Only a write-out that was killed before its rename leaves the temporary behind; prefs.json
// itself is then still the last complete write.
void PreferenceStore::RemoveStaleTemporary() {
  std::error_code error;
  auto temporary = TemporaryOf(_file);
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(temporary, error))) return;
  if (std::filesystem::remove(temporary, error))
    Log::Debug("removed " + temporary.string() + " of an unfinished write");
}

// Fills _values directly and leaves _dirty false, so loading does not by itself cause a write-out
// of prefs.json.
void PreferenceStore::Load() {
  std::string text;
  std::string problem;
  switch (ReadWholeFile(_file, text, problem)) {
    case ReadResult::Missing:
      return;  // a fresh installation
    case ReadResult::Failed:
      _memoryOnly = true;
      Log::Error("preferences " + _file.string() + " cannot be read (" + problem +
                 "); the file is left as it is and nothing is saved during this run");
      return;
    case ReadResult::Read:
      break;
  }

  JsonText parsed;
  JsonTextLimits limits;
  // Repeated keys and out-of-range numbers are let through and listed in parsed, so one bad entry
  // costs that entry and not the whole file.
  limits.RefuseRepeatedKeys = false;
  limits.SetAsideOutOfRangeNumbers = true;
  if (!ParseJsonText(text, limits, parsed, problem)) {
    KeepOriginalAside(text, problem, true);
    return;
  }
  if (!parsed.Document.is_object()) {
    KeepOriginalAside(text, "not a JSON object", true);
    return;
  }

  std::vector<std::string> reasons;
  for (auto& path : parsed.RepeatedKeys) {
    // Only the store's own level counts: repeats inside a wrong-typed value go with that value.
    if (path.find('/', 1) != std::string::npos) continue;
    // A top-level path is the key after a slash: "/coins" gives "coins", while "/a/b" was skipped
    // above for its second slash.
    std::string key = path.substr(1);
    if (std::find(_setAsideKeys.begin(), _setAsideKeys.end(), key) == _setAsideKeys.end()) {
      _setAsideKeys.push_back(key);
      reasons.push_back("\"" + key + "\" appears more than once (the last one is kept)");
    }
  }
  auto outOfRange = [&parsed](const std::string& key) {
    const auto& paths = parsed.OutOfRangeNumbers;
    return std::find(paths.begin(), paths.end(), JsonPathOfKey(key)) != paths.end();
  };
  for (auto& [key, value] : parsed.Document.items()) {
    int number = 0;
    // A number out of range arrives as null; the path list tells it from a null really written in
    // the file, which goes to Describe below.
    if (value.is_null() && outOfRange(key)) {
      _setAsideKeys.push_back(key);
      reasons.push_back("\"" + key + "\" holds a number out of range");
    } else if (JsonToInt(value, number)) {
      _values[key] = number;
    } else if (value.is_string()) {
      _values[key] = value.get<std::string>();
    } else {
      _setAsideKeys.push_back(key);
      reasons.push_back("\"" + key + "\" holds " + Describe(value));
    }
  }
  if (!reasons.empty()) KeepOriginalAside(text, Join(reasons), false);
}

// A whole damaged file is moved away; a file with some values left out is copied, so that those
// values stay on disk while the next write-out replaces prefs.json. When the copy cannot be
// made, the original must not be written over: the store then runs in memory only.
void PreferenceStore::KeepOriginalAside(const std::string& text, const std::string& problem, bool moveIt) {
  if (moveIt) _values.clear();
  _damagedCopy = FreeDamagedName(_file);
  std::string writeProblem;
  bool kept = false;
  if (moveIt) {
    std::error_code error;
    std::filesystem::rename(_file, _damagedCopy, error);
    kept = !error;
    if (error) writeProblem = error.message();
  } else {
    // Written from the text already read, so the copy holds the very bytes that were parsed;
    // prefs.json stays in place until the next write-out.
    kept = WriteDurably(_damagedCopy, text, writeProblem);
  }
  if (!kept) {
    _memoryOnly = true;
    Log::Error("preferences " + _file.string() + ": " + problem + "; could not keep a copy (" + writeProblem +
               "), so the file is left as it is and nothing is saved during this run");
    _damagedCopy.clear();
    return;
  }
  SyncFolder(_file.parent_path());
  if (moveIt) {
    Log::Error("preferences " + _file.string() + " are damaged (" + problem + "); kept as " + _damagedCopy.string() +
               ", starting with defaults");
  } else {
    Log::Error("preferences " + _file.string() + ": " + problem + "; every other value is kept, the original file as " +
               _damagedCopy.string());
  }
}

bool PreferenceStore::HasKey(const std::string& key) const { return _values.count(key) > 0; }

bool PreferenceStore::HasString(const std::string& key) const {
  auto it = _values.find(key);
  return it != _values.end() && std::holds_alternative<std::string>(it->second);
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = _values.find(key);
  if (it == _values.end()) return defaultValue;
  // get_if gives null when the key holds a string, so a wrong type falls back to the default
  // instead of throwing.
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

// Writes even when nothing changed, and without waiting for the retry countdown.
void PreferenceStore::Save() {
  Trace::Emit("prefs-save");
  WriteOut();
}

void PreferenceStore::FlushIfDirty() {
  if (!_dirty) return;
  // After a failure the disk is asked again about once a second, not every frame.
  if (_flushesUntilRetry > 0) {
    --_flushesUntilRetry;
    return;
  }
  WriteOut();
}

bool PreferenceStore::WriteOutNow() {
  if (_dirty) WriteOut();
  // WriteOut's own result is not enough: it returns true for a memory-only store, whereas
  // IsKeptOnDisk returns false for one whose file could not be read.
  return IsKeptOnDisk();
}

bool PreferenceStore::WriteOut() {
  // Cleared before writing, so that a CarryFailed called from the listener during TryWriteOut can
  // set it again without being undone here.
  _dirty = false;
  if (_file.empty() || _memoryOnly) return true;
  std::string problem;
  if (TryWriteOut(problem)) {
    if (_failedWrites > 0) {
      Log::Error("preferences written to " + _file.string() + " again after " + std::to_string(_failedWrites) +
                 " failed attempts");
    }
    _failedWrites = 0;
    _flushesUntilRetry = 0;
    return true;
  }
  if (_failedWrites == 0) {
    Log::Error("could not write preferences to " + _file.string() + " (" + problem +
               "); retrying, the values are kept in memory meanwhile");
  }
  ++_failedWrites;
  _flushesUntilRetry = FlushesBetweenRetries;
  _dirty = true;
  return false;
}

// Uses the same dirty flag and countdown as a failed write-out, so a later FlushIfDirty writes the
// file again and the listener gets another go. _carryFailing stays set until CarryDone, which
// keeps repeats out of the log.
void PreferenceStore::CarryFailed(const std::string& problem) {
  if (!_carryFailing) {
    Log::Error("could not keep preferences in the browser's storage (" + problem +
               "); retrying, the values are kept in memory meanwhile");
  }
  _carryFailing = true;
  _dirty = true;
  _flushesUntilRetry = FlushesBetweenRetries;
}

void PreferenceStore::CarryDone() {
  if (!_carryFailing) return;
  _carryFailing = false;
  Log::Error("preferences kept in the browser's storage again");
}

bool PreferenceStore::TryWriteOut(std::string& problem) {
  nlohmann::json object = nlohmann::json::object();
  // The file is rebuilt whole from _values each time, so values left out at load are absent from
  // the new file unless the game sets them again.
  for (auto& [key, value] : _values) object[key] = ToJson(value);

  // Strings the game set are its own; one that is not UTF-8 must not stop the write-out.
  std::string text = object.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (!WriteFileAtomically(_file, text, problem)) return false;
  if (_writtenOut) _writtenOut();
  return true;
}

bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text, std::string& problem) {
  auto temporary = TemporaryOf(file);
  if (!WriteDurably(temporary, text, problem)) {
    RemoveIfFile(temporary);  // a half-written one is of no use
    return false;
  }
  std::error_code error;
  // The temporary is synced before this: renaming first could leave the final name on data that
  // had not reached the disk when the power went.
  std::filesystem::rename(temporary, file, error);
  if (error) {
    problem = error.message();
    RemoveIfFile(temporary);
    return false;
  }
  // Make the rename itself durable.
  SyncFolder(file.parent_path());
  return true;
}

namespace {
PreferenceStore& InMemory() {
  static PreferenceStore inMemory;
  return inMemory;
}

// The pointer does not own its store: whoever passes one to Use must keep it alive until another
// is installed.
PreferenceStore*& CurrentStore() {
  static PreferenceStore* current = &InMemory();
  return current;
}

[[maybe_unused]] const bool Registered = ProcessState::Register("preferences", [] {
  // Assigned in place, so references handed out earlier stay valid but now see an empty store with
  // no file and no listener.
  InMemory() = PreferenceStore{};
  CurrentStore() = &InMemory();
});
}  // namespace

PreferenceStore& Preferences::Store() { return *CurrentStore(); }

void Preferences::Use(PreferenceStore* store) { CurrentStore() = store ? store : &InMemory(); }

}  // namespace engine
