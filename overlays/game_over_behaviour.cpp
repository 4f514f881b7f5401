#include "overlays/game_over_behaviour.h"

#include "core/app_settings.h"
#include "core/game.h"
#include "core/level_score_repository.h"
#include "core/scene_names.h"
#include "overlays/stage_unlocked_behaviour.h"
#include "platform/engine/engine.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"
#include "platform/system/game_services.h"
#include "platform/system/preferences.h"
#include "platform/system/trace.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/vertical_stack.h"
#include "services/highscore_manager.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

constexpr const char* SigningInText = "Signing in...";
constexpr const char* SignInOfferText = "Sign in to post scores";
constexpr const char* SignInFailedText = "Could not sign in";
constexpr int StarSlots = 3;

void Show(engine::SceneObject* object, bool shown) { object->SetActive(shown); }
template <class C>
void Show(C* component, bool shown) {
  component->Object().SetActive(shown);
}

// The decimal number with at least `digits` digits, zeros in front.
std::string PaddedNumber(int value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", digits, value);
  return text;
}

}  // namespace

void GameOverBehaviour::Reflect(engine::FieldBinder& f) {
  f.Field("NextLevelButton", NextLevelButton, engine::Require<>());
  f.Field("NextLevelLock", NextLevelLock, engine::Require<>());
  f.Field("HeaderText", HeaderText, engine::Require<>());
  f.Field("ScoreText", ScoreText, engine::Require<>());
  f.Field("GravityText", GravityText, engine::Require<>());
  f.Field("TimeText", TimeText, engine::Require<>());
  f.Field("HighscoreImage", HighscoreImage, engine::Require<>());
  f.Field("HighscoreText", HighscoreText, engine::Require<>());
  f.Field("StarOn", StarOn, engine::Require<>(StarSlots));
  f.Field("StarOff", StarOff, engine::Require<>(StarSlots));
  f.Field("ScorePanel", ScorePanel, engine::Require<>());
  f.Field("GravityPanel", GravityPanel, engine::Require<>());
  f.Field("TimePanel", TimePanel, engine::Require<>());
  f.Field("StageUnlocked", StageUnlocked, engine::Require<StageUnlockedBehaviour>());
  f.Field("GameFinishedCallout", GameFinishedCallout, engine::Require<>());
  f.Field("ScorePostedPanel", ScorePostedPanel, engine::Require<>());
  f.Field("SignInPanel", SignInPanel, engine::Require<engine::InChildren<engine::Text>>());
  f.Field("Card", Card, engine::Require<engine::VerticalStack>());
  f.Field("WatchButton", WatchButton, engine::Require<>());
  f.Field("AssistMark", AssistMark);
  f.Field("AssistMarkText", AssistMarkText);
  f.Handler("ButtonListClicked", [this] { ButtonListClicked(); });
  f.Handler("ButtonRestartClicked", [this] { ButtonRestartClicked(); });
  f.Handler("ButtonNextClicked", [this] { ButtonNextClicked(); });
  f.Handler("ButtonWatchClicked", [this] { ButtonWatchClicked(); });
  f.Handler("SignInClicked", [this] { SignInClicked(); });
}

void GameOverBehaviour::Start() {
  // Hidden or shown, the sign-in panel's first label is the one the sign-in flow rewrites.
  _signInText = SignInPanel->GetComponentInChildren<engine::Text>(true);
}

void GameOverBehaviour::ShowGameOver(const Game& game) {
  Open();
  _score = game.CalculateScore();
  _level = game.Level;
  // Read once, before the result is stored, past any damage to it as the score handler rebuilds
  // it: comparing it with what it holds afterwards never takes the repair for an unlock.
  LevelScoreRepository progress;
  progress.LoadForDisplay();
  int stagesOpenedBefore = progress.GetStagesOpened();
  int previousBest = 0;
  bool isNewBest = StoreResult(game, previousBest);
  // What the handler stored: the result is the level's record now.
  if (LevelScore* record = isNewBest ? progress.GetLevelScoreForNumber(_level) : nullptr) {
    record->Score = _score.Score;
    record->Stars = _score.Stars;
  }
  ShowResult(game, previousBest, isNewBest);
  ShowWhatOpened(progress, stagesOpenedBefore);
  LayOutCard();
}

// Again when the goal reports the ball once more: the banner of an earlier opening goes, the strip
// waits behind the card.
void GameOverBehaviour::Open() {
  StageUnlocked->GetComponent<StageUnlockedBehaviour>()->HideStageOpened();
  _isOpen = true;
  _closeDisabledCounter = CloseDisabledFrames;
  _animateScorePostedWaitCounter = 0.0f;
  ScorePostedPanel->GetTransform().SetLocalPosition({0.0f, ScorePostPanelBottom, 0.0f});
}

bool GameOverBehaviour::StoreResult(const Game& game, int& previousBest) {
  bool isNewBest = HighscoreManager::HandleScore(game.Level, _score, previousBest, WhileAlive([this](bool success) {
                                                   if (success) StartScorePostedAnimation();
                                                 }),
                                                 false);
  // A best kept in memory alone (a full or read-only disk) is not stored yet: a retry may still
  // save it, an exit would lose it. Only a stored best keeps its run.
  _storedBest = isNewBest && engine::Preferences::Store().IsKeptOnDisk();
  TraceAttempt(game, _score, _storedBest);
  return isNewBest;
}

void GameOverBehaviour::ShowResult(const Game& game, int previousBest, bool isNewBest) {
  ShowBestScore(previousBest, isNewBest);
  // An assisted result is never posted: signing in would post nothing.
  Show(SignInPanel, isNewBest && !_score.IsAssisted() && !engine::GameServices::Current().IsAuthenticated() &&
                        AppSettings::PostScores());

  Object().SetActive(true);
  ShowStars(_score.Stars);
  if (AssistMark) AssistMark->SetActive(_score.IsAssisted());
  if (AssistMarkText) AssistMarkText->SetText(std::to_string(_score.SpeedPercent) + "%");
  HeaderText->SetText("Level " + std::to_string(_level));
  ScoreText->SetText(std::to_string(_score.Score));
  GravityText->SetText(std::to_string(game.GravityCount));
  TimeText->SetText(FormatTime(game.EndTime - game.StartTime));
  Show(ScorePanel, true);
  Show(GravityPanel, true);
  Show(TimePanel, true);
}

// The next level's button, the game-finished callout after the last level, and the banner of a
// stage this result opened.
void GameOverBehaviour::ShowWhatOpened(const LevelScoreRepository& progress, int stagesOpenedBefore) {
  NextLevelButton->Interactable = progress.IsLevelOpen(_level + 1);
  Show(NextLevelLock, !NextLevelButton->Interactable);
  if (_level == LastLevel) {
    Show(NextLevelButton, false);
    Show(NextLevelLock, false);
    Show(GameFinishedCallout, true);
  }
  int stagesOpenedAfter = progress.GetStagesOpened();
  if (stagesOpenedAfter > stagesOpenedBefore) {
    StageUnlocked->GetComponent<StageUnlockedBehaviour>()->ShowStageOpened(stagesOpenedAfter);
  }
}

void GameOverBehaviour::LayOutCard() {
  // Opened before its first start: the card's stack is found here, not in Start.
  if (auto* stack = Card->GetComponent<engine::VerticalStack>()) stack->Arrange();
  auto* card = Card->GetComponent<engine::RectTransform>();
  auto* strip = ScorePostedPanel->GetComponent<engine::RectTransform>();
  if (!card || !strip) return;
  // Both hang from the panel's middle; the strip's slide is its object's local position on top.
  float cardTop = card->AnchoredPosition.y + (1.0f - card->Pivot.y) * card->SizeDelta.y;
  float stripHeight = strip->SizeDelta.y;
  strip->AnchoredPosition.y = cardTop - ScorePostedTuck - (1.0f - strip->Pivot.y) * stripHeight;
}

// One line a finished attempt, so that tools outside the game (the designer's scripts, tests) read
// results without parsing the panel's texts. Milliseconds as the score counts them (truncated).
void GameOverBehaviour::TraceAttempt(const Game& game, const ScoreResult& result, bool stored) {
  auto milliseconds = static_cast<int64_t>((game.EndTime - game.StartTime).TotalMilliseconds());
  engine::Trace::Emit("attempt", {{"level", game.Level},
                                  {"timeMs", milliseconds},
                                  {"inversions", game.GravityCount},
                                  {"score", result.Score},
                                  {"stars", result.Stars},
                                  {"stored", stored},
                                  {"speed", result.SpeedPercent}});
}

void GameOverBehaviour::CloseGameOver() {
  if (_closeDisabledCounter > 0) return;
  _isOpen = false;
  Object().SetActive(false);
  GameOverClosed.Raise(this);
}

void GameOverBehaviour::FrameTick() {
  if (_closeDisabledCounter > 0) --_closeDisabledCounter;
  if (_animateScorePostedWaitCounter > 0.0f) {
    _animateScorePostedWaitCounter -= 1.0f;
    return;
  }
  if (!_isAnimatingScorePosted) return;
  StepScorePostedAnimation();
}

void GameOverBehaviour::ShowStars(int starsOn) {
  HideAllStars();
  if (starsOn < 0 || starsOn > StarSlots) return;
  for (int slot = 0; slot < StarSlots; ++slot) {
    Show(slot < starsOn ? StarOn[slot] : StarOff[slot], true);
  }
}

void GameOverBehaviour::HideAllStars() {
  for (int slot = 0; slot < StarSlots; ++slot) {
    Show(StarOn[slot], false);
    Show(StarOff[slot], false);
  }
}

void GameOverBehaviour::ButtonListClicked() { engine::EngineOf(*this).LoadScene(SceneNames::LevelSelect); }

void GameOverBehaviour::ButtonRestartClicked() { RestartClicked.Raise(this); }

void GameOverBehaviour::ButtonNextClicked() { NextClicked.Raise(this); }

void GameOverBehaviour::ButtonWatchClicked() { WatchClicked.Raise(this); }

void GameOverBehaviour::OfferWatch(bool offered) {
  if (WatchButton->Object().ActiveSelf() == offered) return;
  Show(WatchButton, offered);
  LayOutCard();
}

void GameOverBehaviour::SignInClicked() {
  auto& services = engine::GameServices::Current();
  if (services.IsAuthenticated()) return;
  _signInText->SetText(SigningInText);
  services.Activate();
  // The player may leave for the level list before the sign-in completes.
  services.SignIn(WhileAlive([this](bool) { OnSignedIn(); }));
}

void GameOverBehaviour::OnSignedIn() {
  bool signedIn = engine::GameServices::Current().IsAuthenticated();
  Show(SignInPanel, !signedIn);
  LayOutCard();
  if (!signedIn) {
    // Another tap tries again.
    _signInText->SetText(SignInFailedText);
    return;
  }
  int currentScore = 0;
  HighscoreManager::HandleScore(_level, _score, currentScore, WhileAlive([this](bool scoreSuccess) {
                                  if (scoreSuccess) StartScorePostedAnimation();
                                }),
                                true);
  _signInText->SetText(SignInOfferText);
}

std::string GameOverBehaviour::FormatTime(engine::TimeSpan taken) {
  // A local clock set back during the attempt: shown, as scored, as no time.
  if (taken.Ticks < 0) taken = engine::TimeSpan{};
  std::string prefix = taken.Minutes() > 0 ? std::to_string(taken.Minutes()) + ":" : "";
  // Milliseconds always take three digits: "05.42" for 5 s 42 ms would read as 5.42 s.
  return prefix + PaddedNumber(taken.Seconds(), 2) + "." + PaddedNumber(taken.Milliseconds(), 3);
}

void GameOverBehaviour::ShowBestScore(int currentScore, bool isNewBest) {
  bool finishedBefore = currentScore > 0;
  Show(HighscoreImage, finishedBefore && isNewBest);
  Show(HighscoreText, finishedBefore && !isNewBest);
  HighscoreText->SetText("High: " + std::to_string(currentScore));
}

void GameOverBehaviour::StartScorePostedAnimation() {
  _isAnimatingScorePosted = true;
  _isAnimatingScorePostedUp = true;
}

void GameOverBehaviour::StepScorePostedAnimation() {
  float step = DeltaTime() * ScorePostedUnitsPerSecond;
  engine::Transform& strip = ScorePostedPanel->GetTransform();
  engine::Vec3 position = strip.LocalPosition();
  if (_isAnimatingScorePostedUp) {
    position.y += step;
    strip.SetLocalPosition(position);
    if (position.y >= ScorePostPanelTop) {
      _isAnimatingScorePostedUp = false;
      // One second's worth of frames at the current frame rate.
      _animateScorePostedWaitCounter = 1.0f / DeltaTime();
    }
    return;
  }
  position.y -= step;
  strip.SetLocalPosition(position);
  if (position.y <= ScorePostPanelBottom) _isAnimatingScorePosted = false;
}
