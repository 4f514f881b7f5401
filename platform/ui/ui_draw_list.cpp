/*
 * Turns the scene's UI into a flat list of draw commands. ForEachUiElement hands over the elements
 * back to front with their frames, and active images and non-empty texts append one command each,
 * so list order is drawing order. Greying and button tints are worked into the colours here.
 */
#include "platform/ui/ui_draw_list.h"

#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_layout.h"

#include <cmath>

namespace engine {
namespace {

// A button that is not interactable draws grey: its colours lose most of their hue before the
// button's tint dims them.
Color Desaturated(Color colour) {
  float luminance = 0.3f * colour.r + 0.59f * colour.g + 0.11f * colour.b;
  // Keeps a fifth of the colour: pure red has luminance 0.3 and becomes (0.44, 0.24, 0.24).
  Vec3 grey = glm::mix(Vec3(colour), Vec3(luminance), 0.8f);
  return {grey, colour.a};
}

// The nearest button up the chain (the element itself first) that is turned off for clicks.
const Button* GreyingButton(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    if (auto* button = o->GetComponent<Button>(); button && button->IsActiveAndEnabled()) {
      // The nearest active button decides alone: an interactable one ends the search, even inside
      // a greyed one.
      return button->Interactable ? nullptr : button;
    }
  }
  return nullptr;
}

// The smaller axis keeps corners round: radius 24 at scale (2, 0.5) becomes 12.
float ScaleOfSizes(const UiFrame& frame) { return std::min(std::abs(frame.Scale.x), std::abs(frame.Scale.y)); }

UiDrawCommand ShapeCommand(const Image& image, const UiFrame& frame, float rotation) {
  UiDrawCommand command;
  command.Type = UiDrawCommand::Kind::Shape;
  command.Area = frame.CanvasRect();
  command.RotationDegrees = rotation;
  command.Colour = image.Colour;
  // A button on the image's own object tints it in every state; one further up only when it is not
  // interactable, so a press does not darken child images.
  if (auto* button = image.Object().GetComponent<Button>(); button && button->IsActiveAndEnabled()) {
    if (!button->Interactable) command.Colour = Desaturated(command.Colour);
    command.Colour *= button->CurrentTint();
  } else if (auto* greying = GreyingButton(image.Object())) {
    command.Colour = Desaturated(command.Colour) * greying->CurrentTint();
  }
  command.Shape = image.Shape;
  command.CornerRadius = image.CornerRadius * ScaleOfSizes(frame);
  return command;
}

UiDrawCommand LabelCommand(const Text& text, const UiFrame& frame, float rotation) {
  UiDrawCommand command;
  command.Type = UiDrawCommand::Kind::Label;
  command.Area = frame.CanvasRect();
  command.RotationDegrees = rotation;
  command.Colour = text.Colour;
  if (auto* greying = GreyingButton(text.Object()))
    command.Colour = Desaturated(command.Colour) * greying->CurrentTint();
  command.Text = text.Value;
  // Only the vertical scale counts: size 48 at scale (2, 0.5) becomes 24.
  command.FontSize = text.FontSize * std::abs(frame.Scale.y);
  command.Bold = text.Bold;
  command.Alignment = text.Alignment;
  return command;
}

// Turned by the z angle of the transform; a full turn or none draws unrotated.
float RotationOf(const SceneObject& object) {
  float degrees = object.GetTransform().EulerAngles().z;
  // Within 0.001 of 360 counts as unturned: 359.9995 gives 0, 359.9 stays.
  return std::abs(degrees - 360.0f) < 1e-3f ? 0.0f : degrees;
}

}  // namespace

std::vector<UiDrawCommand> CollectUiDrawCommands(Scene& scene, const CanvasMetrics& metrics) {
  std::vector<UiDrawCommand> commands;
  ForEachUiElement(scene, metrics.CanvasSize, [&](SceneObject& object, const UiFrame& frame) {
    float rotation = RotationOf(object);
    // An image and a text on one object both draw, the later component on top.
    for (auto& component : object.Components()) {
      if (!component->IsActiveAndEnabled()) continue;
      if (auto* image = dynamic_cast<const Image*>(component.get())) {
        commands.push_back(ShapeCommand(*image, frame, rotation));
      } else if (auto* text = dynamic_cast<const Text*>(component.get()); text && !text->Value.empty()) {
        commands.push_back(LabelCommand(*text, frame, rotation));
      }
    }
  });
  return commands;
}

}  // namespace engine
