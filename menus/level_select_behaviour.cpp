/*
 * Fills one level button and reports its click. Initialize hides the stars and the assist mark
 * first, then takes the locked or the open path, so the same button can be filled again for
 * another level. A click stores Level in the global selection before it raises the event, because
 * the level screen's handler reads that global and not the sender.
 */
#include "menus/level_select_behaviour.h"

#include "core/game.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <string>

namespace {
// One won or empty star a place, left to right.
constexpr int StarSlots = 3;
}  // namespace

void LevelSelectBehaviour::Reflect(engine::FieldBinder& f) {
  f.Field("StarOnImages", StarOnImages, engine::Require<>(StarSlots));
  f.Field("StarOffImages", StarOffImages, engine::Require<>(StarSlots));
  f.Field("LevelText", LevelText, engine::Require<>());
  f.Field("LevelLockedText", LevelLockedText, engine::Require<>());
  f.Field("LockImage", LockImage, engine::Require<>());
  f.Field("AssistMark", AssistMark);
  f.Field("AssistMarkText", AssistMarkText);
  f.Handler("LevelSelectClicked", [this] { LevelSelectClicked(); });
}

void LevelSelectBehaviour::Initialize(int level, int starsOn, bool isLocked) {
  Level = level;
  LevelText->SetText(std::to_string(level));
  LevelLockedText->SetText(std::to_string(level));
  for (auto* star : StarOnImages) star->Object().SetActive(false);
  for (auto* star : StarOffImages) star->Object().SetActive(false);
  // 100 is full speed, so this hides a mark left by the level shown before. A caller that wants
  // the mark calls SetAssisted after Initialize.
  SetAssisted(100);
  if (isLocked) {
    SetClickable(false);
    LevelLockedText->Object().SetActive(true);
    LevelText->Object().SetActive(false);
    LockImage->Object().SetActive(true);
    // Leaves before ShowStars, which would hide the lock again; a locked button therefore shows no
    // stars at all.
    return;
  }
  SetClickable(true);
  LevelLockedText->Object().SetActive(false);
  LevelText->Object().SetActive(true);
  ShowStars(starsOn);
}

// Paging re-initialises every button, so a lock shown for one stage must not stay for the next:
// the lock hides with the stars whenever the level is open.
void LevelSelectBehaviour::ShowStars(int starsOn) {
  LockImage->Object().SetActive(false);
  if (starsOn < 0 || starsOn > StarSlots) return;
  for (int i = 0; i < StarSlots; ++i) {
    // With starsOn 2, places 0 and 1 take the won star and place 2 the empty one.
    auto& stars = i < starsOn ? StarOnImages : StarOffImages;
    if (static_cast<size_t>(i) < stars.size()) stars[static_cast<size_t>(i)]->Object().SetActive(true);
  }
}

void LevelSelectBehaviour::SetAssisted(int speedPercent) {
  bool assisted = speedPercent < 100;
  if (AssistMark) AssistMark->Object().SetActive(assisted);
  if (AssistMarkText && assisted) AssistMarkText->SetText(std::to_string(speedPercent) + "%");
}

void LevelSelectBehaviour::LevelSelectClicked() {
  Game::GlobalSelectedLevel = Level;
  LevelSelectClickedHandler.Raise(this);
}

void LevelSelectBehaviour::SetClickable(bool clickable) {
  if (auto* button = Object().GetComponent<engine::Button>()) button->SetEnabled(clickable);
}
