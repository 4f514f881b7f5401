#pragma once
#include <string>

namespace engine {

// The application as the game sees it: its identity, links, quitting and the frame-rate target.
class Application {
 public:
  static std::string PackageIdentifier();
  static void OpenURL(const std::string& url);
  static void Quit();
  static bool QuitRequested();
  static void ResetQuitRequest();

  static void SetTargetFrameRate(int framesPerSecond);
  static int TargetFrameRate();
};

}  // namespace engine
