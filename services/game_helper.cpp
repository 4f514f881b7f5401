#include "services/game_helper.h"

namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

// Form-style escaping: a space as "+", a "+" of the text itself as "%2B".
std::string FormEscape(const std::string& text) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string escaped;
  for (unsigned char c : text) {
    if (IsUnreserved(c)) {
      escaped += static_cast<char>(c);
    } else if (c == ' ') {
      escaped += '+';
    } else {
      escaped += '%';
      escaped += Hex[c >> 4];
      escaped += Hex[c & 0x0F];
    }
  }
  return escaped;
}

}  // namespace

std::string GameHelper::MyEscapeURL(const std::string& url) {
  // Mail clients read "+" literally in a mailto subject, so spaces must be %20.
  std::string escaped;
  for (char c : FormEscape(url)) {
    if (c == '+') {
      escaped += "%20";
    } else {
      escaped += c;
    }
  }
  return escaped;
}
