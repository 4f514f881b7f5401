#pragma once
#include "platform/system/backend.h"

#include <memory>
#include <string>

namespace engine {

struct WindowSettings {
  int Width = 540;
  int Height = 960;
  bool Fullscreen = false;
  bool FullRedraw = false;
  // A frame that would show what the screen shows already is not drawn or presented. Off for
  // counted runs (--frames, --dt, replays), which draw every frame as they always have.
  bool LeaveOutUnchangedFrames = false;
  // The glass pane, blended boxes' inner faces and window-wide UI rectangles drawn as layers of
  // their own rather than shaded into what lies behind them (the folds' yardstick).
  bool Layered = false;
};

// The SDL2 window with an OpenGL ES 3.0 context, its events and the renderer.
std::unique_ptr<Backend> MakeDesktopBackend(const WindowSettings& settings);

}  // namespace engine
