#pragma once
#include "platform/scene/component.h"
#include "platform/scene/event.h"

#include <vector>

namespace engine {
class Image;
class Text;
}  // namespace engine

// One stage button of the stage screen: the stage's picture with its finished levels and won
// stars, or, while the stage is closed, its lock and title.
class StageSelectBehaviour : public engine::Component {
 public:
  // Raised when the button is clicked, after the selected stage was set.
  engine::Event<> StageSelectClickedHandler;

  // Designer-set.
  int Stage = 1;  // 1 to 4
  engine::Image* LockImage = nullptr;
  engine::Image* PlayImage = nullptr;
  std::vector<engine::Image*> StageImages;  // one picture a stage; element Stage - 1 is this one's
  engine::Text* BoxText = nullptr;          // finished levels, "n/12"
  engine::Text* StarText = nullptr;         // won stars, "n/36"
  engine::Text* LockedStageText = nullptr;  // "Stage n", shown while closed
  engine::Text* UnlockText = nullptr;       // "Finish 8 levels", how it opens, shown while closed

  void Reflect(engine::FieldBinder& f) override;
  // Shows this stage's picture, unless the screen has already locked the button, and its title.
  void Start() override;

  // Fills the button in; a locked one shows 0/12 and 0/36 whatever the counts.
  void Initialize(int boxCount, int starCount, bool isLocked);
  void StageSelectClicked();

 private:
  void HideStageImages();
  void ShowStageImage();
  void SetClickable(bool clickable);

  bool _isLocked = false;
};
