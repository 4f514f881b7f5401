#pragma once
#include "platform/scene/component.h"

#include <optional>
#include <string>

namespace engine {
class Text;
}

// A dialog with a header and a message, closed by its OK button or the back key. Shown by showing
// its scene object; the scene starts with it hidden.
class MessageDialogBehaviour : public engine::Component {
 public:
  engine::Text* HeaderText = nullptr;
  engine::Text* MessageText = nullptr;

  void Reflect(engine::FieldBinder& f) override;
  // Closes the dialog in the frame the back key goes down.
  void FrameTick() override;

  // Shows `header` and `message` where given and the labels exist, then opens.
  void Open(const std::optional<std::string>& header, const std::optional<std::string>& message);
  void Close();
  void OkClicked();

  bool IsOpen() const { return _isOpen; }

 private:
  bool _isOpen = false;
};
