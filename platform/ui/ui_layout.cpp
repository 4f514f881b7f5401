#include "platform/ui/ui_layout.h"

#include "platform/scene/canvas_metrics.h"
#include "platform/scene/frame_context.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>

namespace engine {
namespace {

bool HasCanvasAbove(const SceneObject& object) {
  for (auto* o = object.Parent(); o; o = o->Parent()) {
    if (o->GetComponent<Canvas>()) return true;
  }
  return false;
}

void VisitTree(SceneObject& object, const UiFrame& frame,
               const std::function<void(SceneObject&, const UiFrame&)>& visit) {
  visit(object, frame);
  // A visitor may change the tree (it should not, but the walk must survive it).
  std::vector<SceneObject*> children;
  for (auto& child : object.Children()) children.push_back(child.get());
  for (SceneObject* child : children) {
    if (child->IsDestroyed() || !child->ActiveSelf()) continue;
    VisitTree(*child, ChildFrame(frame, *child), visit);
  }
}

}  // namespace

Rect UiFrame::CanvasRect() const {
  Vec2 a = ToCanvas(Local.Min);
  Vec2 b = ToCanvas(Local.Max);
  return {glm::min(a, b), glm::max(a, b)};
}

UiFrame CanvasFrame(Vec2 canvasSize) { return {{Vec2(0.0f), canvasSize}, Vec2(1.0f), Vec2(0.0f)}; }

UiFrame ChildFrame(const UiFrame& parent, const SceneObject& object) {
  const Rect& area = parent.Local;
  Rect local = area;
  Vec2 pivot = area.Center();
  if (auto* rect = object.GetComponent<RectTransform>()) {
    Vec2 anchorMin = area.Min + rect->AnchorMin * area.Size();
    Vec2 anchorMax = area.Min + rect->AnchorMax * area.Size();
    Vec2 size = (anchorMax - anchorMin) + rect->SizeDelta;
    // The anchored position places the pivot relative to the same fraction of the anchor span.
    pivot = anchorMin + (anchorMax - anchorMin) * rect->Pivot + rect->AnchoredPosition;
    local.Min = pivot - size * rect->Pivot;
    local.Max = local.Min + size;
  }
  // The transform's local position moves the element on from its layout place (a sweeping hint
  // hand, a sliding strip), in its parent's layout units.
  Vec2 moved(object.GetTransform().LocalPosition());
  local.Min += moved;
  local.Max += moved;
  pivot += moved;
  Vec3 scale3 = object.GetTransform().LocalScale();
  Vec2 scale(scale3.x, scale3.y);
  // x -> parent(pivot + scale * (x - pivot))
  UiFrame frame;
  frame.Local = local;
  frame.Scale = parent.Scale * scale;
  frame.Offset = parent.ToCanvas(pivot - scale * pivot);
  return frame;
}

UiFrame FrameOf(const SceneObject& object, Vec2 canvasSize) {
  std::vector<const SceneObject*> chain;
  for (const SceneObject* o = &object; o; o = o->Parent()) chain.push_back(o);
  // The outermost canvas starts the tree; without one, the root lays out on the canvas.
  size_t start = chain.size();
  for (size_t i = 0; i < chain.size(); ++i) {
    if (chain[i]->GetComponent<Canvas>()) start = i;
  }
  UiFrame frame = CanvasFrame(canvasSize);
  size_t first = start == chain.size() ? chain.size() : start;
  for (size_t i = first; i-- > 0;) frame = ChildFrame(frame, *chain[i]);
  return frame;
}

Rect CanvasRectOf(const RectTransform& element) {
  return FrameOf(element.Object(), element.Frame().Canvas().CanvasSize).CanvasRect();
}

std::vector<Canvas*> RootCanvases(const Scene& scene) {
  std::vector<Canvas*> canvases;
  for (Canvas* canvas : scene.FindAll<Canvas>()) {
    if (canvas->IsActiveAndEnabled() && !HasCanvasAbove(canvas->Object())) canvases.push_back(canvas);
  }
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->SortOrder < b->SortOrder; });
  return canvases;
}

}  // namespace engine

namespace engine {

void ForEachUiElement(const Scene& scene, Vec2 canvasSize,
                      const std::function<void(SceneObject&, const UiFrame&)>& visit) {
  for (Canvas* canvas : RootCanvases(scene)) VisitTree(canvas->Object(), CanvasFrame(canvasSize), visit);
}

}  // namespace engine
