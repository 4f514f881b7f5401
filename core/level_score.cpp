#include "core/level_score.h"

#include <charconv>

namespace {

constexpr char FieldSeparator = '|';

// Plain decimal digits with an optional leading "-"; no "+", spaces or trailing characters.
bool ParseInt32(std::string_view text, int& value) {
  int parsed = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

}  // namespace

std::string LevelScore::StringSerialize() const {
  return std::to_string(LevelNumber) + FieldSeparator + std::to_string(Score) + FieldSeparator + std::to_string(Stars);
}

bool LevelScore::StringDeSerialize(std::string_view src) {
  if (src.empty()) return true;
  std::string_view rest = src;
  bool hasPiece = true;  // false once the piece after the last "|" is taken
  for (int* field : {&LevelNumber, &Score, &Stars}) {
    if (!hasPiece) return false;
    auto separator = rest.find(FieldSeparator);
    hasPiece = separator != std::string_view::npos;
    if (!ParseInt32(rest.substr(0, separator), *field)) return false;
    if (hasPiece) rest.remove_prefix(separator + 1);
  }
  // Three fields and no more, each within what a finished attempt can leave.
  return !hasPiece && Score >= 0 && Stars >= 0 && Stars <= 3;
}
