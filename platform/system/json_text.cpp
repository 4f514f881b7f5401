#include "platform/system/json_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

namespace engine {
namespace {

using nlohmann::json;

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

// Numbers beyond double's range, found before the parse and overwritten with `null` (and spaces,
// so that positions stay): the parser would give up on the whole text at the first of them. Each
// is known by its place among all nulls of the text, the order the parser reports them in.
std::set<size_t> BlankOutOfRangeNumbers(std::string& text) {
  std::set<size_t> ordinals;
  size_t nulls = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == 'n' && text.compare(i, 4, "null") == 0) {
      ++nulls;
      i += 3;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      size_t end = i;
      while (end < text.size() && std::strchr("+-0123456789.eE", text[end]) && text[end] != '\0') ++end;
      std::string token = text.substr(i, end - i);
      if (!std::isfinite(std::strtod(token.c_str(), nullptr)) && token.size() >= 4) {
        text.replace(i, token.size(), "null" + std::string(token.size() - 4, ' '));
        ordinals.insert(nulls++);
      }
      i = end - 1;
    }
  }
  return ordinals;
}

// Builds the document from the parser's events, checking depth and keys as it goes. (The
// library's callback parser scans an array's elements at every object that ends inside it:
// quadratic on a long array of objects.)
class DocumentBuilder {
 public:
  DocumentBuilder(const JsonTextLimits& limits, JsonText& out, std::set<size_t> outOfRange)
      : _limits(limits), _out(out), _outOfRange(std::move(outOfRange)) {}

  bool null() {
    if (_outOfRange.count(_nulls++)) _out.OutOfRangeNumbers.push_back(_where.Path());
    return Add(nullptr);
  }
  bool boolean(bool value) { return Add(value); }
  bool number_integer(json::number_integer_t value) { return Add(value); }
  bool number_unsigned(json::number_unsigned_t value) { return Add(value); }
  bool number_float(json::number_float_t value, const json::string_t&) { return Add(value); }
  bool string(json::string_t& value) { return Add(std::move(value)); }
  bool binary(json::binary_t& value) { return Add(json::binary(std::move(value))); }
  bool start_object(std::size_t) { return Open(json::object(), true); }
  bool start_array(std::size_t) { return Open(json::array(), false); }
  bool key(json::string_t& key) {
    if (!_where.Key(key)) {
      if (_limits.RefuseRepeatedKeys) throw Refusal{_where.Path() + ": key repeated"};
      _out.RepeatedKeys.push_back(_where.Path());
    }
    _slot = &(*_open.back())[key];
    return true;
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    // Parse errors and numbers out of range (out_of_range 406) alike.
    _problem = std::string("broken JSON: ") + e.what();
    return false;
  }

  const std::string& Problem() const { return _problem; }

 private:
  json& Place(json value) {
    if (_open.empty()) {
      _out.Document = std::move(value);
      return _out.Document;
    }
    json& parent = *_open.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return parent.back();
    }
    *_slot = std::move(value);
    return *_slot;
  }
  bool Add(json value) {
    Place(std::move(value));
    _where.Value();
    return true;
  }
  bool Open(json container, bool isObject) {
    if (static_cast<int>(_open.size()) >= _limits.MaxDepth) {
      throw Refusal{_where.Path() + ": nested more than " + std::to_string(_limits.MaxDepth) + " levels deep"};
    }
    _open.push_back(&Place(std::move(container)));
    _where.Open(isObject);
    return true;
  }
  bool Close() {
    _open.pop_back();
    _where.Close();
    return true;
  }

  const JsonTextLimits& _limits;
  JsonText& _out;
  std::set<size_t> _outOfRange;
  size_t _nulls = 0;
  PathTracker _where;
  std::vector<json*> _open;  // the arrays and objects being filled, innermost last
  json* _slot = nullptr;     // where the value after an object's key goes
  std::string _problem;
};

}  // namespace

bool ParseJsonText(const std::string& text, const JsonTextLimits& limits, JsonText& out, std::string& problem) {
  out = JsonText{};
  std::string blanked;
  std::set<size_t> outOfRange;
  if (limits.SetAsideOutOfRangeNumbers) {
    blanked = text;
    outOfRange = BlankOutOfRangeNumbers(blanked);
  }
  const std::string& parsed = limits.SetAsideOutOfRangeNumbers ? blanked : text;
  DocumentBuilder builder(limits, out, std::move(outOfRange));
  try {
    if (json::sax_parse(parsed, &builder)) return true;
    problem = builder.Problem();
  } catch (const Refusal& refusal) {
    problem = refusal.problem;
  } catch (const json::exception& e) {
    problem = std::string("broken JSON: ") + e.what();
  }
  out = JsonText{};
  return false;
}

std::string JsonPathOfKey(const std::string& key) { return "/" + Escape(key); }

bool ReadBoundedFile(const std::string& path, size_t maxBytes, std::string& text, std::string& problem) {
  text.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    problem = errno == ENOENT ? "file not found" : std::strerror(errno);
    return false;
  }
  struct stat info {};
  bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (!regular || static_cast<uint64_t>(info.st_size) > maxBytes) {
    problem = !regular ? "not a regular file" : "file larger than " + std::to_string(maxBytes >> 20) + " MiB";
    ::close(fd);
    return false;
  }
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = std::strerror(errno);
      ::close(fd);
      return false;
    }
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > maxBytes) {  // grown since the size was read
      problem = "file larger than " + std::to_string(maxBytes >> 20) + " MiB";
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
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
