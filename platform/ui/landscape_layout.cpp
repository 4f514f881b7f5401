/*
 * Switches an element between two complete layouts as the canvas turns. Awake must run first: it
 * stores the element's values as the portrait layout and fills the gaps of the landscape one from
 * them. After that OnEnable, Start and FrameTick share one check, which writes a layout only when
 * the orientation differs from the last one applied.
 */
#include "platform/ui/landscape_layout.h"

#include "platform/scene/field_binder.h"
#include "platform/scene/frame_context.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

// The binder sets only the fields a scene file names; the rest stay empty.
void OptionalField(FieldBinder& f, const char* name, std::optional<Vec2>& value) {
  // NaN stands for "not named": if the binder leaves it untouched, the optional stays empty.
  Vec2 read = value.value_or(Vec2(std::numeric_limits<float>::quiet_NaN()));
  f.Field(name, read);
  if (!std::isnan(read.x)) value = read;
}

void OptionalField(FieldBinder& f, const char* name, std::optional<float>& value) {
  float read = value.value_or(std::numeric_limits<float>::quiet_NaN());
  f.Field(name, read);
  if (!std::isnan(read)) value = read;
}

}  // namespace

void LandscapeLayout::Reflect(FieldBinder& f) {
  OptionalField(f, "AnchorMin", AnchorMin);
  OptionalField(f, "AnchorMax", AnchorMax);
  OptionalField(f, "Pivot", Pivot);
  OptionalField(f, "AnchoredPosition", AnchoredPosition);
  OptionalField(f, "SizeDelta", SizeDelta);
  OptionalField(f, "Scale", Scale);
}

void LandscapeLayout::Awake() {
  _rect = Object().GetComponent<RectTransform>();
  Vec3 scale = GetTransform().LocalScale();
  if (_rect) {
    _portrait = {_rect->AnchorMin, _rect->AnchorMax, _rect->Pivot, _rect->AnchoredPosition, _rect->SizeDelta, scale.x};
  } else {
    _portrait = {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f), scale.x};
  }
  // Resolved once, so fields changed after Awake have no effect. With only AnchorMin given as
  // (0.5, 1), AnchorMax becomes (0.5, 1) too.
  _landscapeLayout = {
      AnchorMin.value_or(_portrait.anchorMin), AnchorMax.value_or(AnchorMin.value_or(_portrait.anchorMax)),
      Pivot.value_or(_portrait.pivot),         AnchoredPosition.value_or(_portrait.anchoredPosition),
      SizeDelta.value_or(_portrait.sizeDelta), Scale.value_or(_portrait.scale)};
}

// An element shown by code in the middle of a frame is drawn in that frame's orientation already.
void LandscapeLayout::OnEnable() { ApplyForCanvas(); }

void LandscapeLayout::Start() { ApplyForCanvas(); }

void LandscapeLayout::FrameTick() { ApplyForCanvas(); }

void LandscapeLayout::ApplyForCanvas() {
  Vec2 canvas = Frame().Canvas().CanvasSize;
  bool landscape = canvas.x > canvas.y;
  // _landscape starts empty, so the first call applies a layout in either orientation; a square
  // canvas counts as portrait. Between turns, values set by code are left alone.
  if (_landscape == landscape) return;
  _landscape = landscape;
  Apply(landscape ? _landscapeLayout : _portrait);
}

void LandscapeLayout::Apply(const Layout& layout) {
  if (_rect) {
    _rect->AnchorMin = layout.anchorMin;
    _rect->AnchorMax = layout.anchorMax;
    _rect->Pivot = layout.pivot;
    _rect->AnchoredPosition = layout.anchoredPosition;
    _rect->SizeDelta = layout.sizeDelta;
  }
  // Layouts hold one scale for x and y; z keeps its current value.
  Vec3 scale = GetTransform().LocalScale();
  GetTransform().SetLocalScale({layout.scale, layout.scale, scale.z});
}

}  // namespace engine
