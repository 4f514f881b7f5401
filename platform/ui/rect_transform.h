#pragma once
#include "platform/scene/component.h"
#include "platform/ui/rect.h"

namespace engine {

// The layout of a UI element against its parent's rectangle (the canvas for a top element).
// Anchors are fractions of the parent rectangle; with AnchorMin == AnchorMax the element has the
// size SizeDelta, otherwise SizeDelta is added to the anchored span. The pivot is the fraction of
// the element that sits at the anchored position. All in reference pixels. The object's local
// position (x, y) moves the element on from there, in its parent's units (code animates hints
// and strips that way); its local scale (x, y) scales the element about its pivot, and the transform's z rotation turns
// its drawing (a spinning loading image), not its hit area.
class RectTransform : public Component {
 public:
  Vec2 AnchorMin{0.5f};
  Vec2 AnchorMax{0.5f};
  Vec2 Pivot{0.5f};
  Vec2 AnchoredPosition{0.0f};
  Vec2 SizeDelta{100.0f};

  void Reflect(FieldBinder& f) override;
};

}  // namespace engine
