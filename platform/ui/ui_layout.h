#pragma once
#include "platform/scene/math.h"
#include "platform/ui/rect.h"

#include <functional>
#include <vector>

namespace engine {

class Canvas;
class RectTransform;
class Scene;
class SceneObject;

// Where a UI element lies: its rectangle in its parent's layout space, and how that space maps
// onto the canvas (the local positions and scales up the chain, each scale about its element's
// pivot). Children lay out against Local, so a scaled panel scales everything in it.
struct UiFrame {
  Rect Local;
  Vec2 Scale{1.0f};   // canvas pixels per layout unit
  Vec2 Offset{0.0f};  // canvas position of the layout origin

  Vec2 ToCanvas(Vec2 point) const { return Offset + Scale * point; }
  Rect CanvasRect() const;
};

// The frame of a canvas: the whole canvas, in reference pixels.
UiFrame CanvasFrame(Vec2 canvasSize);
// The frame of `object` laid out inside `parent` (its RectTransform, or the parent's whole
// rectangle without one), its local scale applied.
UiFrame ChildFrame(const UiFrame& parent, const SceneObject& object);
// The frame of any object: from the outermost canvas up its chain (or its root), down to it.
UiFrame FrameOf(const SceneObject& object, Vec2 canvasSize);
// An element's rectangle in canvas pixels for its scene's current canvas size, scale included.
Rect CanvasRectOf(const RectTransform& element);

// The canvases that start UI trees (no canvas above them), active and enabled, in drawing
// order: ascending SortOrder, then scene order.
std::vector<Canvas*> RootCanvases(const Scene& scene);

// Every element active in the hierarchy under the root canvases, in drawing order (back to
// front): canvas by canvas, depth first in child order, each canvas object first.
void ForEachUiElement(const Scene& scene, Vec2 canvasSize,
                      const std::function<void(SceneObject&, const UiFrame&)>& visit);

}  // namespace engine
