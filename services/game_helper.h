#pragma once
#include <string>

class GameHelper {
 public:
  // Escapes text for use inside a URL (the feedback mail's subject): letters, digits and "-_.~"
  // stay, every other byte becomes "%XX" (upper-case hex), and a space becomes "%20".
  static std::string MyEscapeURL(const std::string& url);
};
