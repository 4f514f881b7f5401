#pragma once
// Where a level's objects lie on the screen in its start view: the game's own camera and the
// canvas of a window of the given size, as the renderer and the UI lay them out.
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/view_setup.h"
#include "platform/scene/canvas_metrics.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/rect.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace start_view {

// The frames the contact sheet waits for: the level has started, the launch hint is up.
constexpr int Frames = 20;

struct Window {
  const char* name;
  engine::Vec2 pixels;
};
// A phone of 16:9 and one of 19.5:9, both upright, and a landscape window.
inline constexpr Window Windows[] = {
    {"540x960", {540.0f, 960.0f}}, {"540x1170", {540.0f, 1170.0f}}, {"960x540", {960.0f, 540.0f}}};

inline engine::Vec2 CanvasOf(const Window& window) {
  return engine::CanvasMetrics::ForWindow(window.pixels).CanvasSize;
}

inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.Min.x < b.Max.x && b.Min.x < a.Max.x && a.Min.y < b.Max.y && b.Min.y < a.Max.y;
}

// The canvas rectangle (reference pixels, origin bottom left) of the shown meshes of `object` and
// its children, as `camera` draws them on a canvas of `canvas`; none when every one of them lies
// on another face of the cube than the one the camera frames.
inline std::optional<engine::Rect> OnCanvas(const engine::SceneObject& object, const engine::Camera& camera,
                                            engine::Vec2 canvas) {
  engine::ViewSetup view = engine::ViewSetup::For(&camera, canvas.x / canvas.y);
  engine::Rect bounds{engine::Vec2(std::numeric_limits<float>::max()),
                      engine::Vec2(std::numeric_limits<float>::lowest())};
  bool any = false;
  std::vector<const engine::SceneObject*> pending{&object};
  while (!pending.empty()) {
    const engine::SceneObject* piece = pending.back();
    pending.pop_back();
    if (!piece->ActiveInHierarchy()) continue;
    for (const auto& child : piece->Children()) pending.push_back(child.get());
    auto* renderer = piece->GetComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->Visible) continue;
    engine::Mat4 toWorld = piece->GetTransform().LocalToWorld();
    if (view.IsOffTheFramedFace(engine::Vec3(toWorld[3]), camera.FitDistance)) continue;
    // The meshes are unit boxes and cylinders about their origin.
    for (int corner = 0; corner < 8; ++corner) {
      engine::Vec4 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f, 1.0f);
      engine::Vec4 clip = view.Projection * view.View * toWorld * local;
      engine::Vec2 point((clip.x / clip.w + 1.0f) * 0.5f * canvas.x, (clip.y / clip.w + 1.0f) * 0.5f * canvas.y);
      bounds.Min = glm::min(bounds.Min, point);
      bounds.Max = glm::max(bounds.Max, point);
      any = true;
    }
  }
  if (!any) return std::nullopt;
  return bounds;
}

}  // namespace start_view
