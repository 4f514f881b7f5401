#pragma once
#include <string>

namespace engine {

class BackendHost;
class Input;
class Scene;

// What the engine needs of the machine it runs on: a window with a GL context, OS events, and
// presenting frames. One implementation a platform: headless, desktop SDL (later Android).
class Backend {
 public:
  virtual ~Backend() = default;

  // Opens the window (and the audio device, where there is one); tells `engine` the canvas size.
  virtual bool Open(std::string& error) = 0;
  // Called once the engine exists; the backend tells it the canvas metrics from then on, whenever
  // the window changes size.
  virtual void Attach(BackendHost&) {}
  // OS events of this frame: window, keys, mouse and touch.
  virtual void PollEvents(Input& input) = 0;
  virtual void Render(Scene& scene) = 0;
  // Frames put on screen so far. Where unchanged frames are left out (a window's setting), a
  // frame that would show what the screen already shows is not drawn, and this count stays.
  virtual long FramesPresented() const { return 0; }
  // Returns once an OS event is waiting or `seconds` have passed.
  virtual void WaitForEvents(double /*seconds*/) {}
  virtual bool CloseRequested() const = 0;
  // Writes the last rendered frame as PNG.
  virtual bool SaveScreenshot(const std::string& path, std::string& error) = 0;
  virtual bool IsHeadless() const = 0;
  // Plays a synthesized clip once at a volume in 0..1; silent without an audio device.
  virtual void PlaySound(const std::string& /*clip*/, float /*volume*/) {}
};

// No window, GL or audio; every call is accepted and does nothing.
class HeadlessBackend final : public Backend {
 public:
  bool Open(std::string&) override { return true; }
  void PollEvents(Input&) override {}
  void Render(Scene&) override {}
  bool CloseRequested() const override { return false; }
  bool SaveScreenshot(const std::string&, std::string& error) override {
    error = "no screenshot without a window (--headless)";
    return false;
  }
  bool IsHeadless() const override { return true; }
};

}  // namespace engine
