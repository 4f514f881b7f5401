#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

// Reading JSON that comes from outside the program (scene, prefab, replay and preference files):
// nothing in it may crash the reader or take memory out of proportion to its size.
struct JsonTextLimits {
  // Arrays and objects inside each other; a deeper document is refused before it is built (the
  // library's copies and printing recurse per level).
  int MaxDepth = 64;
  // Repeated keys of one object: refused, or (false) kept as the parser does, the last one
  // winning, and listed in `JsonText::RepeatedKeys`.
  bool RefuseRepeatedKeys = true;
  // A number beyond double's range (1e400): refused with the whole text, or (true) read as null
  // and its path listed in `JsonText::OutOfRangeNumbers`, so that a reader keeps the rest.
  bool SetAsideOutOfRangeNumbers = false;
};

struct JsonText {
  nlohmann::json Document;
  // "/key" paths of keys that appeared more than once (only when they are not refused).
  std::vector<std::string> RepeatedKeys;
  // Paths of numbers read as null because no double holds them (only when set aside).
  std::vector<std::string> OutOfRangeNumbers;
};

// Parses `text` in time linear in its length; false and `problem` (with the JSON path where there
// is one) when it is not JSON, holds a number out of range (1e400), nests too deep or repeats a key.
bool ParseJsonText(const std::string& text, const JsonTextLimits& limits, JsonText& out, std::string& problem);

// The JSON path of a key of the document's top object ("/" and the key, "~" and "/" escaped).
std::string JsonPathOfKey(const std::string& key);

// Reads a whole file that comes from outside: only a regular file (a pipe or a device in its
// place is refused at once, never waited on) of at most `maxBytes`. False and `problem` ("file
// not found", "not a regular file", "file larger than 8 MiB", the system's reason) otherwise.
bool ReadBoundedFile(const std::string& path, size_t maxBytes, std::string& text, std::string& problem);

// The number as an int when it is an integer within the 32-bit range.
bool JsonToInt(const nlohmann::json& value, int& out);
// The number as a float when it is finite and within the float range.
bool JsonToFloat(const nlohmann::json& value, float& out);

}  // namespace engine
