#pragma once
#include "platform/scene/component.h"
#include "platform/scene/math.h"

#include <initializer_list>

namespace engine {

// Shapes the UI draws itself; no image files.
enum class ImageShape {
  Rectangle,
  RoundedRectangle,
  Circle,
  Ring,
  Star,
  Lock,
  Hand,
  ArrowUp,
  ArrowDown,
  ArrowLeft,
  ArrowRight,
  Play,
  Reset,
  Check,
  Cross,
  Gear,
  Trophy,
  List,
  Next,
  Envelope,  // mail, feedback
  Globe,     // a web page
  Person,    // the player's account, sign-in
};
inline constexpr std::initializer_list<const char*> ImageShapeNames = {
    "Rectangle", "RoundedRectangle", "Circle", "Ring",  "Star",  "Lock",  "Hand", "ArrowUp", "ArrowDown",
    "ArrowLeft", "ArrowRight",       "Play",   "Reset", "Check", "Cross", "Gear", "Trophy",  "List",
    "Next",      "Envelope",         "Globe",  "Person"};

// A coloured shape filling its RectTransform. Its colour (alpha included) is what a fade animates.
class Image : public Component {
 public:
  Color Colour{1.0f};  // field "Color"
  ImageShape Shape = ImageShape::Rectangle;
  float CornerRadius = 24.0f;  // reference pixels, for RoundedRectangle
  // Whether the image catches pointer events (and so hides what lies under it from them).
  bool RaycastTarget = true;

  void Reflect(FieldBinder& f) override;
  Color GetColor() const { return Colour; }
  void SetColor(Color colour) { Colour = colour; }
};

}  // namespace engine
