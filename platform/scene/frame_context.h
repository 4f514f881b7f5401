#pragma once
#include "platform/scene/canvas_metrics.h"
#include "platform/system/clock.h"

namespace engine {

class Backend;
class Input;
class Scene;

// What a component asks of the loop that runs its scene, each frame: the narrow face of the
// engine (platform/engine/engine.h) the layers below it see. A scene is built with one and keeps
// it for its life.
class FrameContext {
 public:
  // Frames run so far; the first frame is 1.
  virtual long FrameCount() const = 0;
  // The frame's elapsed time in a frame tick, the fixed step in a physics tick, seconds.
  virtual float DeltaTime() const = 0;
  // Seconds per physics step.
  virtual float FixedDeltaTime() const = 0;
  // The frames' lengths as the player lived them, summed: what a gesture is measured in, so a
  // swipe means the same at every game speed.
  virtual TimeSpan HandTime() const = 0;
  // How fast the game runs against the player's time, 1 by default.
  virtual double GameSpeed() const = 0;
  // How the UI canvas maps onto the screen.
  virtual const CanvasMetrics& Canvas() const = 0;
  // This frame's pointer events and back key.
  virtual Input& GetInput() = 0;
  // Whether sound may play at all (the game's own sound setting), asked at every play.
  virtual bool SoundOn() const = 0;
  // The machine's window, events and sound device; none before one is set (tests).
  virtual Backend* GetBackend() const = 0;
  // The scene now running: a handler that loaded another scene has replaced it.
  virtual Scene* CurrentScene() const = 0;

 protected:
  ~FrameContext() = default;
};

// What a backend tells the loop it serves besides what it asks: the canvas metrics of the window
// it opened, whenever that opens or changes size.
class BackendHost : public FrameContext {
 public:
  virtual void SetCanvasMetrics(const CanvasMetrics& metrics) = 0;

 protected:
  ~BackendHost() = default;
};

}  // namespace engine
