#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The command line of the game binary.
struct Options {
  std::string Scene;         // --scene; empty: the game's first scene
  std::optional<int> Level;  // --level: the game names the level's scene
  bool Headless = false;
  long Frames = 0;                     // 0: run until closed
  std::optional<double> FrameSeconds;  // --dt: simulated time per frame
  std::string PrefsFolder;             // empty: the user's data folder
  std::string Assets;                  // empty: the repo's assets
  std::string TraceFile;
  std::vector<std::string> TraceBodies;  // object names for the per-step "body" lines
  bool Stats = false;
  std::string ReplayFile;
  std::string RecordFile;  // write the run's input as a replay at exit
  std::string ScreenshotFile;
  int WindowWidth = 540;
  int WindowHeight = 960;
  bool Fullscreen = false;
  bool FullRedraw = false;  // shade the kept sky and UI layers again every frame
  // Frames that would show nothing new are left out of runs that count frames too (a player's run
  // always leaves them out); measures and tests count the frames presented.
  bool LeaveOutUnchanged = false;
  bool Layered = false;             // glass pane, boxes' inner faces, window-wide UI rectangles as layers
  std::string Player;               // empty: the OS user's name
  std::string Services = "online";  // online, offline, post-fails
  std::string Ads = "on";           // on, no-fill, off
  bool Help = false;
  bool Version = false;
};

// False with a message for a bad command line.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);
std::string UsageText();

}  // namespace engine
