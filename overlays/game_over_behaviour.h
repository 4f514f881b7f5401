#pragma once
#include "core/score_result.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/system/clock.h"

#include <string>
#include <vector>

class Game;
class LevelScoreRepository;
namespace engine {
class Button;
class FieldBinder;
class Image;
class SceneObject;
class Text;
}  // namespace engine

// The result panel of a finished level. Opened by the level controller with the finished Game:
// scores it, has it stored and posted (HighscoreManager::HandleScore) and shows the level, score,
// stars, inversions, time, the previous best or a new-best badge, a sign-in offer, a score-posted
// strip, the stage-unlocked banner, after the last level the game-finished callout and, when the
// controller offers it, a button to watch the level's best run.
//
// It never closes itself; CloseGameOver is refused during its first 30 frame ticks after opening.
// The component sits on the panel's own object, which the scene may keep inactive until opened
// (find it with Scene::FindFirst<GameOverBehaviour>(true)).
class GameOverBehaviour : public engine::Component {
 public:
  // Designer-set.
  engine::Button* NextLevelButton = nullptr;
  engine::Image* NextLevelLock = nullptr;
  engine::Text* HeaderText = nullptr;
  engine::Text* ScoreText = nullptr;
  engine::Text* GravityText = nullptr;
  engine::Text* TimeText = nullptr;
  engine::Image* HighscoreImage = nullptr;  // new-best badge
  engine::Text* HighscoreText = nullptr;    // previous best
  std::vector<engine::Image*> StarOn;       // slots 0, 1, 2
  std::vector<engine::Image*> StarOff;
  engine::SceneObject* ScorePanel = nullptr;
  engine::SceneObject* GravityPanel = nullptr;
  engine::SceneObject* TimePanel = nullptr;
  engine::SceneObject* StageUnlocked = nullptr;  // carries the StageUnlockedBehaviour
  engine::SceneObject* GameFinishedCallout = nullptr;
  engine::SceneObject* ScorePostedPanel = nullptr;
  engine::SceneObject* SignInPanel = nullptr;
  engine::Button* WatchButton = nullptr;  // shown while the level has a kept best run to watch
  // Stacks the rows shown (VerticalStack) and fits its height to them.
  engine::SceneObject* Card = nullptr;
  // Optional: beside the stars, the mark of a result earned with the game slowed down and its
  // speed.
  engine::SceneObject* AssistMark = nullptr;
  engine::Text* AssistMarkText = nullptr;

  // Local y of the score-posted strip at the top and bottom of its slide, UI units. At the
  // bottom it waits wholly behind the card, its top edge ScorePostedTuck below the card's; at
  // the top it stands clear above the card.
  static constexpr float ScorePostPanelTop = 120.0f;
  static constexpr float ScorePostPanelBottom = 0.0f;
  static constexpr float ScorePostedTuck = 12.0f;
  static constexpr float ScorePostedUnitsPerSecond = 120.0f;
  // Frame ticks after opening during which closing is refused.
  static constexpr int CloseDisabledFrames = 30;
  static constexpr int LastLevel = 48;

  // Each with the panel as sender. The controller subscribes to RestartClicked and NextClicked.
  engine::Event<> GameOverClosed;
  engine::Event<> RestartClicked;
  engine::Event<> NextClicked;
  // The controller subscribes: it plays the level's kept best run.
  engine::Event<> WatchClicked;

  void Reflect(engine::FieldBinder& f) override;
  void Start() override;
  void FrameTick() override;

  // Opens the panel for a finished attempt; again when the goal reports the ball once more.
  void ShowGameOver(const Game& game);
  // Closes unless refused; then raises GameOverClosed.
  void CloseGameOver();
  bool IsOpen() const { return _isOpen; }
  // 0 to 3 lit stars; any other value hides all six images.
  void ShowStars(int starsOn);

  // Bound in the scene to the panel's buttons.
  void ButtonListClicked();
  void ButtonRestartClicked();
  void ButtonNextClicked();
  void ButtonWatchClicked();
  void SignInClicked();

  // "05.42", "1:05.420": minutes (hours dropped) only when above 0, seconds with two digits,
  // then the milliseconds with at least two.
  static std::string FormatTime(engine::TimeSpan taken);

  const ScoreResult& Score() const { return _score; }
  // Whether the attempt last shown became the level's best (the attempt line's "stored").
  bool StoredBest() const { return _storedBest; }
  // Shows or hides the offer to watch the level's best run on the open panel.
  void OfferWatch(bool offered);
  bool IsAnimatingScorePosted() const { return _isAnimatingScorePosted; }

 private:
  // ShowGameOver in its steps.
  void Open();
  // Has the result stored and posted: whether it became the level's best, and the best before.
  bool StoreResult(const Game& game, int& previousBest);
  void ShowResult(const Game& game, int previousBest, bool isNewBest);
  void ShowWhatOpened(const LevelScoreRepository& progress, int stagesOpenedBefore);
  void HideAllStars();
  void StartScorePostedAnimation();
  void StepScorePostedAnimation();
  void ShowBestScore(int currentScore, bool isNewBest);
  void TraceAttempt(const Game& game, const ScoreResult& result, bool stored);
  void OnSignedIn();
  // Stacks the card's rows shown and puts the score-posted strip behind the card's top edge.
  void LayOutCard();

  engine::Text* _signInText = nullptr;
  bool _isOpen = false;
  int _closeDisabledCounter = 0;
  bool _isAnimatingScorePosted = false;
  bool _isAnimatingScorePostedUp = false;
  float _animateScorePostedWaitCounter = 0.0f;  // frames
  ScoreResult _score;
  int _level = 0;
  bool _storedBest = false;
};
