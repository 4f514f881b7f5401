#pragma once
#include "platform/scene/component.h"
#include "platform/scene/math.h"

#include <string>

namespace engine {

enum class TextAlignment { Left, Center, Right };

// A text label drawn in its RectTransform with DejaVu Sans (Bold when asked), vertically centred.
class Text : public Component {
 public:
  std::string Value;       // field "Text"
  float FontSize = 48.0f;  // reference pixels
  Color Colour{1.0f};      // field "Color"
  bool Bold = false;
  TextAlignment Alignment = TextAlignment::Center;

  void Reflect(FieldBinder& f) override;
  const std::string& GetText() const { return Value; }
  // Traced as `text` with the object's name, so runs can be checked from their trace.
  void SetText(std::string text);
};

}  // namespace engine
