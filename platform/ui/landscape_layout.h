#pragma once
#include "platform/scene/component.h"
#include "platform/scene/math.h"

#include <cmath>
#include <limits>
#include <optional>

namespace engine {

class RectTransform;

// A second layout for a UI element, used while the canvas is wider than tall (a landscape window
// or a phone turned sideways). The canvas keeps the 1920 reference pixels of height in both
// orientations, so a portrait layout shows small in a landscape window; this moves, resizes and
// scales the element (and so everything in it) to use the width instead.
//
// Each field left out keeps the element's portrait value (AnchorMax follows AnchorMin when only that
// is given, for an element anchored at a point). Applied when the element is enabled (shown), at
// start and whenever the orientation changes, before the frame is drawn.
class LandscapeLayout : public Component {
 public:
  std::optional<Vec2> AnchorMin;
  std::optional<Vec2> AnchorMax;
  std::optional<Vec2> Pivot;
  std::optional<Vec2> AnchoredPosition;
  std::optional<Vec2> SizeDelta;
  std::optional<float> Scale;  // uniform, about the element's pivot

  void Reflect(FieldBinder& f) override;
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void FrameTick() override;

  bool IsLandscape() const { return _landscape.value_or(false); }

 private:
  struct Layout {
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    float scale;
  };
  void ApplyForCanvas();
  void Apply(const Layout& layout);

  RectTransform* _rect = nullptr;
  Layout _portrait{};
  Layout _landscapeLayout{};
  std::optional<bool> _landscape;  // the orientation last applied
};

}  // namespace engine
