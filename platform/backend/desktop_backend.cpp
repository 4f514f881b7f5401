#include "platform/backend/desktop_backend.h"

#include "platform/audio/audio_player.h"
#include "platform/backend/window_input.h"
#include "platform/input/input.h"
#include "platform/render/frame_damage.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/ui_renderer.h"
#include "platform/scene/canvas_metrics.h"
#include "platform/scene/frame_context.h"
#include "platform/scene/scene.h"
#include "platform/system/log.h"
#include "platform/ui/ui_draw_list.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace engine {
namespace {

// The window, its GL ES 3.0 context and its events. The mouse acts as a finger; touches come as
// SDL finger events (their duplicated mouse events are dropped). One finger is followed at a
// time, as the game needs no more.
class DesktopBackend final : public Backend {
 public:
  explicit DesktopBackend(const WindowSettings& settings) : _settings(settings) {}
  ~DesktopBackend() override;

  bool Open(std::string& error) override;
  void Attach(BackendHost& engine) override;
  void PollEvents(Input& input) override;
  void Render(Scene& scene) override;
  long FramesPresented() const override { return _framesShown; }
  void WaitForEvents(double seconds) override;
  bool CloseRequested() const override { return _closeRequested; }
  bool SaveScreenshot(const std::string& path, std::string& error) override;
  bool IsHeadless() const override { return false; }
  void PlaySound(const std::string& clip, float volume) override { _audio.Play(clip, volume); }

 private:
  // Gathers the frame; its key (3D view, UI and window size together).
  std::uint64_t PrepareFrame(Scene& scene);
  void DrawPrepared();
  void ReportAudioFailure(bool wait);
  void UpdateSizes();
  void HandleWindowEvent(const SDL_WindowEvent& event, Input& input);
  void HandleKey(const SDL_KeyboardEvent& event, Input& input);
  void HandleMouse(const SDL_Event& event, Input& input);
  void HandleFinger(const SDL_TouchFingerEvent& event, Input& input);
  CanvasMetrics Metrics() const;
  void ToggleFullscreen();

  WindowSettings _settings;
  SDL_Window* _window = nullptr;
  SDL_GLContext _context = nullptr;
  BackendHost* _engine = nullptr;
  // Their GL objects must go while the context still exists: released first in the destructor.
  std::optional<SceneRenderer> _scene{std::in_place};
  std::optional<UiRenderer> _ui{std::in_place};
  AudioPlayer _audio;
  Vec2 _windowPoints{540.0f, 960.0f};    // what the OS reports pointer positions in
  Vec2 _drawablePixels{540.0f, 960.0f};  // what GL draws into (larger on HiDPI screens)
  bool _closeRequested = false;
  WindowInput _input;
  bool _videoStarted = false;
  long _framesShown = 0;
  bool _allProgramsBuilt = false;
  // What the screen shows: the key of the frame last presented; a repaint clears it.
  std::optional<std::uint64_t> _shownKey;
  std::vector<UiDrawCommand> _uiCommands;
};

// Takes the rectangles that cover the whole canvas (a dialog's dimmer, a fade) out of the UI and
// returns their colour as one tint for the view, which shades it in its own pass: otherwise each
// is a layer over every pixel of the window, and the kept UI layer is laid over all of it. What
// the UI draws before such a rectangle lay under it, so takes its colour as the view does
// (mix(colour, tint, its alpha), the alpha kept, which is what blending the rectangle over both
// gives); what comes after it stays as it is.
Color FoldScreenTints(std::vector<UiDrawCommand>& commands, Vec2 canvasSize) {
  Color tint(0.0f);
  size_t kept = 0;
  for (size_t i = 0; i < commands.size(); ++i) {
    const UiDrawCommand& command = commands[i];
    bool wholeCanvas = command.Type == UiDrawCommand::Kind::Shape && command.Shape == ImageShape::Rectangle &&
                       command.RotationDegrees == 0.0f && command.Area.Min.x <= 0.0f && command.Area.Min.y <= 0.0f &&
                       command.Area.Max.x >= canvasSize.x && command.Area.Max.y >= canvasSize.y;
    if (!wholeCanvas) {
      commands[kept++] = command;
      continue;
    }
    Color over = command.Colour;
    if (over.a <= 0.0f) continue;
    for (size_t j = 0; j < kept; ++j) {
      Color& under = commands[j].Colour;
      under = Color(glm::mix(Vec3(under), Vec3(over), over.a), under.a);
    }
    // Two tints one over the other are one: alpha a + b (1 - a) over, colours weighted by what each adds.
    float alpha = over.a + tint.a * (1.0f - over.a);
    Vec3 colour = (Vec3(over) * over.a + Vec3(tint) * tint.a * (1.0f - over.a)) / alpha;
    tint = Color(colour, alpha);
  }
  commands.resize(kept);
  return tint;
}

// All that decides the UI's pixels, command by command.
std::uint64_t UiKey(const std::vector<UiDrawCommand>& commands) {
  DrawKey key;
  key.Add(commands.size());
  for (const UiDrawCommand& command : commands) {
    key.Add(command.Type).Add(command.Area.Min).Add(command.Area.Max).Add(command.RotationDegrees).Add(command.Colour);
    if (command.Type == UiDrawCommand::Kind::Shape) {
      key.Add(command.Shape).Add(command.CornerRadius);
    } else {
      key.Add(command.Text).Add(command.FontSize).Add(command.Bold).Add(command.Alignment);
    }
  }
  return key.Value();
}

DesktopBackend::~DesktopBackend() {
  // The audio device may still be opening: SDL is left alone until it is done.
  ReportAudioFailure(true);
  _ui.reset();
  _scene.reset();
  if (_context) SDL_GL_DeleteContext(_context);
  if (_window) SDL_DestroyWindow(_window);
  if (_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool DesktopBackend::Open(std::string& error) {
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)";
    return false;
  }
  _videoStarted = true;
  // Nothing on the first screen needs sound: the device opens while the window and the programs
  // are made.
  _audio.OpenInBackground();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (_settings.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  _window = SDL_CreateWindow("Quillmere", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _settings.Width,
                             _settings.Height, flags);
  if (!_window) {
    error = std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)";
    return false;
  }
  _context = SDL_GL_CreateContext(_window);
  if (!_context) {
    error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(_window, _context);
  // Paced by the display; where there is none (Xvfb) the runner's frame pacing takes over.
  if (SDL_GL_SetSwapInterval(1) != 0) Log::Debug(std::string("no vsync: ") + SDL_GetError());
  if (!_scene->Build(error) || !_ui->Build(error)) return false;
  _scene->SetRedrawWhole(_settings.FullRedraw);
  _scene->SetFoldLayers(!_settings.Layered);
  _ui->SetRedrawWhole(_settings.FullRedraw);
  UpdateSizes();
  return true;
}

void DesktopBackend::Attach(BackendHost& engine) {
  _engine = &engine;
  UpdateSizes();
}

void DesktopBackend::UpdateSizes() {
  if (!_window) return;
  int width = 0, height = 0, pixelsWide = 0, pixelsHigh = 0;
  SDL_GetWindowSize(_window, &width, &height);
  SDL_GL_GetDrawableSize(_window, &pixelsWide, &pixelsHigh);
  _windowPoints = Vec2(static_cast<float>(width), static_cast<float>(height));
  _drawablePixels = Vec2(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
  // Pointer positions come in window points, so the engine's metrics are in points; the canvas
  // size is the same either way.
  if (_engine) _engine->SetCanvasMetrics(CanvasMetrics::ForWindow(_windowPoints));
}

void DesktopBackend::ReportAudioFailure(bool wait) {
  if (auto reason = _audio.TakeFailure(wait))
    Log::Info("no audio device, the game runs without sound (" + *reason + ")");
}

void DesktopBackend::PollEvents(Input& input) {
  ReportAudioFailure(false);
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        _closeRequested = true;
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window, input);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        input.ReportHidden(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        input.ReportHidden(false);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        HandleKey(event.key, input);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION:
        HandleMouse(event, input);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION:
        HandleFinger(event.tfinger, input);
        break;
      default:
        break;
    }
  }
}

void DesktopBackend::HandleWindowEvent(const SDL_WindowEvent& event, Input& input) {
  if (event.event == SDL_WINDOWEVENT_CLOSE) _closeRequested = true;
  if (event.event == SDL_WINDOWEVENT_MINIMIZED || event.event == SDL_WINDOWEVENT_HIDDEN) input.ReportHidden(true);
  if (event.event == SDL_WINDOWEVENT_RESTORED || event.event == SDL_WINDOWEVENT_SHOWN) input.ReportHidden(false);
  if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.event == SDL_WINDOWEVENT_RESIZED) UpdateSizes();
  // The window system lost what the window showed: the next frame is drawn whatever it holds.
  if (event.event == SDL_WINDOWEVENT_EXPOSED || event.event == SDL_WINDOWEVENT_SHOWN ||
      event.event == SDL_WINDOWEVENT_RESTORED || event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    _shownKey.reset();
  }
}

void DesktopBackend::HandleKey(const SDL_KeyboardEvent& event, Input& input) {
  SDL_Scancode key = event.keysym.scancode;
  bool down = event.type == SDL_KEYDOWN;
  if (key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_AC_BACK) {
    _input.BackKey(down, input);
  } else if (key == SDL_SCANCODE_F11 && down && !event.repeat) {
    ToggleFullscreen();
  }
}

void DesktopBackend::ToggleFullscreen() {
  bool full = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  UpdateSizes();
}

CanvasMetrics DesktopBackend::Metrics() const {
  return _engine ? _engine->Canvas() : CanvasMetrics::ForWindow(_windowPoints);
}

void DesktopBackend::HandleMouse(const SDL_Event& event, Input& input) {
  if (event.type == SDL_MOUSEMOTION) {
    Vec2 point(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
    _input.MouseMotion(event.motion.which == SDL_TOUCH_MOUSEID, point, Metrics(), input);
    return;
  }
  const SDL_MouseButtonEvent& button = event.button;
  if (button.button != SDL_BUTTON_LEFT) return;
  Vec2 point(static_cast<float>(button.x), static_cast<float>(button.y));
  _input.MouseButton(event.type == SDL_MOUSEBUTTONDOWN, button.which == SDL_TOUCH_MOUSEID, point, Metrics(), input);
}

void DesktopBackend::HandleFinger(const SDL_TouchFingerEvent& event, Input& input) {
  auto phase = event.type == SDL_FINGERDOWN ? WindowInput::Phase::Down
               : event.type == SDL_FINGERUP ? WindowInput::Phase::Up
                                            : WindowInput::Phase::Move;
  _input.Finger(phase, event.touchId == SDL_MOUSE_TOUCHID, event.fingerId, {event.x, event.y}, Metrics(), input);
}

std::uint64_t DesktopBackend::PrepareFrame(Scene& scene) {
  std::uint64_t sceneKey = _scene->Prepare(scene, _drawablePixels);
  CanvasMetrics metrics = CanvasMetrics::ForWindow(_drawablePixels);
  _uiCommands = CollectUiDrawCommands(scene, metrics);
  std::uint64_t uiKey = UiKey(_uiCommands);
  _scene->SetScreenTint(_settings.Layered ? Color(0.0f) : FoldScreenTints(_uiCommands, metrics.CanvasSize));
  return DrawKey().Add(sceneKey).Add(uiKey).Add(_drawablePixels).Value();
}

void DesktopBackend::DrawPrepared() {
  glViewport(0, 0, static_cast<GLsizei>(_drawablePixels.x), static_cast<GLsizei>(_drawablePixels.y));
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  _scene->Draw();
  _ui->Draw(_uiCommands, CanvasMetrics::ForWindow(_drawablePixels));
}

void DesktopBackend::Render(Scene& scene) {
  std::uint64_t key = PrepareFrame(scene);
  // The front buffer still shows this frame: drawing it again would only cost fill and battery.
  if (_settings.LeaveOutUnchangedFrames && _shownKey == key) return;
  DrawPrepared();
  SDL_GL_SwapWindow(_window);
  _shownKey = key;
  // Once the first frame is up, the programs it did not need are compiled one a frame, so none
  // is left to stall the frame that first shows it.
  if (++_framesShown > 1 && !_allProgramsBuilt) _allProgramsBuilt = !_scene->BuildOneAhead() && !_ui->BuildOneAhead();
}

void DesktopBackend::WaitForEvents(double seconds) {
  SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000.0)));
}

bool DesktopBackend::SaveScreenshot(const std::string& path, std::string& error) {
  Scene* scene = _engine ? _engine->CurrentScene() : nullptr;
  if (!scene) {
    error = "no frame to write: no scene";
    return false;
  }
  // The last frame is drawn once more into the back buffer, which a swap leaves undefined.
  PrepareFrame(*scene);
  DrawPrepared();
  glFinish();
  return WriteFramebufferPng(path, static_cast<int>(_drawablePixels.x), static_cast<int>(_drawablePixels.y), error);
}

}  // namespace

std::unique_ptr<Backend> MakeDesktopBackend(const WindowSettings& settings) {
  return std::make_unique<DesktopBackend>(settings);
}

}  // namespace engine
