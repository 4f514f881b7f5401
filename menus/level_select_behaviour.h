#pragma once
#include "platform/scene/component.h"
#include "platform/scene/event.h"

#include <vector>

namespace engine {
class Image;
class Text;
}  // namespace engine

// One level button of the level screen: the level number with its won stars, or a lock. The
// screen re-initialises it in place when it pages to another stage.
class LevelSelectBehaviour : public engine::Component {
 public:
  // Raised when the button is clicked, after the selected level was set.
  engine::Event<> LevelSelectClickedHandler;

  // The level the button stands for now, set by Initialize.
  int Level = 0;

  // Designer-set.
  std::vector<engine::Image*> StarOnImages;   // three won stars, left to right
  std::vector<engine::Image*> StarOffImages;  // three empty stars, left to right
  engine::Text* LevelText = nullptr;          // the number, shown while open
  engine::Text* LevelLockedText = nullptr;    // the number in the locked style, shown while closed
  engine::Image* LockImage = nullptr;         // starts hidden in the scene; only locking shows it
  // Optional: the mark of a best earned with the game slowed down, with its speed.
  engine::Image* AssistMark = nullptr;
  engine::Text* AssistMarkText = nullptr;

  void Reflect(engine::FieldBinder& f) override;

  // Shows `level` open with `starsOn` won stars (0 to 3; any other value shows none) or locked.
  void Initialize(int level, int starsOn, bool isLocked);
  // Beside the stars: the best shown was earned at `speedPercent` of the game's speed (below 100
  // shows the mark, 100 hides it). Initialize hides it.
  void SetAssisted(int speedPercent);
  void LevelSelectClicked();

 private:
  void SetClickable(bool clickable);
  void ShowStars(int starsOn);
};
