#include "overlays/game_over_behaviour.h"

#include "core/app_settings.h"
#include "core/game.h"
#include "core/level_score_repository.h"
#include "core/scene_names.h"
#include "overlays/stage_unlocked_behaviour.h"
#include "platform/stand_in/game_services_stand_in.h"
#include "platform/system/preferences.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/vertical_stack.h"
#include "tests/support/finished_game.h"
#include "tests/support/level_ui_fixture.h"
#include "tests/support/temp_folder.h"

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

using engine::GameServicesStandIn;
using engine::TimeSpan;

namespace {

// Holds one loaded panel per test and counts the events it raises, so a test can tell a refused
// close (Closes stays 0) from a completed one.
class GameOverBehaviourTest : public LevelUiFixture {
 protected:
  GameOverBehaviourTest() {
    // The prefab is loaded before the lookup because Panel points into the current scene without
    // owning anything. Once a test loads another scene, Panel must not be used again.
    LoadPrefabs({"GameOverCanvas"});
    Panel = CurrentScene().FindFirst<GameOverBehaviour>(true);
    Panel->RestartClicked.Subscribe([this](engine::Component*, const engine::EventArgs&) { ++Restarts; });
    Panel->NextClicked.Subscribe([this](engine::Component*, const engine::EventArgs&) { ++Nexts; });
    Panel->GameOverClosed.Subscribe([this](engine::Component*, const engine::EventArgs&) { ++Closes; });
  }
  ~GameOverBehaviourTest() override {
    engine::GameServices::Use(nullptr);
    _services.reset();
  }

  void UseServices(GameServicesStandIn::Mode mode, bool signedIn) {
    _services.emplace("Ada", _folder.Path(), mode, std::vector<GameServicesStandIn::Leaderboard>{});
    engine::GameServices::Use(&*_services);
    if (signedIn) {
      _services->SignIn(nullptr);
      // Signing in is answered after 0.3 s, about 18 frames at 60 a second, so 30 frames leave the
      // player signed in before the panel opens.
      Frames(30);
    }
  }

  // Stored bests before the attempt: levels 1 .. `finished` at `score` each, and `level` at `best`.
  static void StoreProgress(int finished, int level = 0, int best = 0) {
    // Loading first keeps the entries that are not named here, so calls add to stored progress and
    // never remove a level. Use ClearProgress for a fresh start.
    LevelScoreRepository repository;
    repository.Load();
    // These levels get 500 points and one star.
    for (int n = 1; n <= finished; ++n) *repository.GetLevelScoreForNumber(n) = {n, 500, 1};
    // Written after the loop, so it wins when `level` also lies within 1 to `finished`. A best of
    // 0 is stored with no stars, which leaves the level unfinished.
    if (level > 0) *repository.GetLevelScoreForNumber(level) = {level, best, best > 0 ? 1 : 0};
    repository.Save();
  }
  static void ClearProgress() {
    engine::Preferences::SetString(LevelScoreRepository::SettingKey, LevelScoreRepository::InitialValue());
  }
  static int StoredBest(int level) {
    // A new repository is loaded for the check, so it sees what was really saved and not a copy
    // held by the panel.
    LevelScoreRepository repository;
    repository.Load();
    return repository.GetLevelScoreForNumber(level)->Score;
  }

  static Game Finished(int level, double seconds, int inversions = 4) {
    return FinishedGame(level, seconds, inversions);
  }

  // Asks for the whole chain of parents, so anything inside a closed panel counts as not shown,
  // whatever its own flag says.
  bool Shown(const std::string& name) { return Object(name).ActiveInHierarchy(); }
  std::string TextOf(const std::string& name) { return Get<engine::Text>(name).GetText(); }
  float StripY() { return Panel->ScorePostedPanel->GetTransform().LocalPosition().y; }
  // The rectangle is in canvas units with y growing upward: Max.y is the top edge and Min.y the
  // bottom.
  engine::Rect RectOf(const std::string& name) {
    return engine::FrameOf(Object(name), Engine().Canvas().CanvasSize).CanvasRect();
  }

  GameOverBehaviour* Panel = nullptr;
  int Restarts = 0;
  int Nexts = 0;
  int Closes = 0;

 private:
  TempFolder _folder{"gameover"};
  std::optional<GameServicesStandIn> _services;
};

TEST_F(GameOverBehaviourTest, TimeTextCountsMillisecondsAndDropsHours) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Minutes appear only when there are some, without a leading zero: 65.42 s reads 1:05.420, but
  // 59.7 s reads 59.700. 3723 s is 1 h 2 min 3 s and reads 2:03.000, since hours are dropped.
  // Negative time reads as zero.
  for (const auto& c : std::vector<Case>{{5.042, "05.042"},
                                         {9.005, "09.005"},
                                         {3.233, "03.233"},
                                         {4.0, "04.000"},
                                         {65.420, "1:05.420"},
                                         {720.007, "12:00.007"},
                                         {3723.0, "2:03.000"},
                                         {0.070, "00.070"},
                                         {59.700, "59.700"},
                                         {0.0, "00.000"},
                                         {-5.42, "00.000"}}) {  // the clock was set back mid-attempt
    // Whole ticks, so that 5.042 s holds exactly 42 ms.
    TimeSpan taken{static_cast<int64_t>(std::llround(c.seconds * 1000)) * TimeSpan::TicksPerMillisecond};
    EXPECT_EQ(GameOverBehaviour::FormatTime(taken), c.text) << c.seconds << " s";
  }
}

TEST_F(GameOverBehaviourTest, OpeningShowsTheResultOfTheAttempt) {
  Game game = Finished(3, 65.42, 6);
  // Sets the end to exactly 65,420 ms after the start, so the expected time text does not hang on
  // how a double was rounded.
  game.EndTime = game.StartTime + TimeSpan{65420 * TimeSpan::TicksPerMillisecond};
  Panel->ShowGameOver(game);
  ScoreResult expected = game.CalculateScore();
  EXPECT_TRUE(Panel->IsOpen());
  EXPECT_TRUE(Object("GameOverPanel").ActiveSelf());
  EXPECT_EQ(TextOf("HeaderText"), "Level 3");
  EXPECT_EQ(TextOf("ScoreText"), std::to_string(expected.Score));
  EXPECT_EQ(TextOf("GravityText"), "6");
  EXPECT_EQ(TextOf("TimeText"), "1:05.420");
  for (const char* row : {"ScorePanel", "GravityPanel", "TimePanel"}) EXPECT_TRUE(Shown(row)) << row;
  for (int slot = 0; slot < 3; ++slot) {
    // Slots count from 0, so a result of two stars lights slots 0 and 1 and shows the unlit image
    // in slot 2.
    EXPECT_EQ(Shown("StarOn" + std::to_string(slot)), slot < expected.Stars);
    EXPECT_EQ(Shown("StarOff" + std::to_string(slot)), slot >= expected.Stars);
  }
  EXPECT_EQ(StoredBest(3), expected.Score);
}

TEST_F(GameOverBehaviourTest, StarsShowLitThenUnlitSlotsAndNothingOutsideZeroToThree) {
  // Opened first because Shown is false for everything inside a closed panel. ShowStars is then
  // called directly to reach counts outside 0 to 3, for which no slot may show either image.
  Panel->ShowGameOver(Finished(1, 20));
  struct Case {
    int starsOn;
    const char* slots;  // per slot: '+' lit, '-' unlit, '.' none
  };
  for (const auto& c : std::vector<Case>{{0, "---"}, {1, "+--"}, {2, "++-"}, {3, "+++"}, {4, "..."}, {-1, "..."}}) {
    Panel->ShowStars(c.starsOn);
    for (int slot = 0; slot < 3; ++slot) {
      std::string on = "StarOn" + std::to_string(slot), off = "StarOff" + std::to_string(slot);
      EXPECT_EQ(Shown(on), c.slots[slot] == '+') << c.starsOn << " slot " << slot;
      EXPECT_EQ(Shown(off), c.slots[slot] == '-') << c.starsOn << " slot " << slot;
    }
  }
}

TEST_F(GameOverBehaviourTest, BestScoreShowsBadgeOrPreviousBest) {
  // Taken from the same level and time as the games shown below, so the cases land exactly below,
  // on and above the stored best.
  const int score = Finished(2, 20).CalculateScore().Score;  // on target
  struct Case {
    int storedBest;
    bool badge;
    bool previousBest;
    int storedAfter;
  };
  const std::vector<Case> cases = {
      {0, false, false, score},                // first finish
      {score - 100, true, false, score},       // beats the best
      {score, false, true, score},             // equal is not better
      {score + 100, false, true, score + 100}  // worse: the best stays
  };
  for (const auto& c : cases) {
    // Level 2 is overwritten on each pass, which also wipes the score that the previous opening
    // stored, so nothing needs clearing here.
    StoreProgress(0, 2, c.storedBest);
    Panel->ShowGameOver(Finished(2, 20));
    EXPECT_EQ(Shown("HighscoreImage"), c.badge) << "stored " << c.storedBest;
    EXPECT_EQ(Shown("HighscoreText"), c.previousBest) << "stored " << c.storedBest;
    // The text is filled in even when it stays hidden: a first finish holds "High: 0" without
    // showing it.
    EXPECT_EQ(TextOf("HighscoreText"), "High: " + std::to_string(c.storedBest));
    EXPECT_EQ(StoredBest(2), c.storedAfter);
  }
}

TEST_F(GameOverBehaviourTest, SignInIsOfferedForANewBestWhileSignedOutWithPostingOn) {
  struct Case {
    bool newBest;
    bool signedIn;
    bool postScores;
    bool offered;
  };
  const std::vector<Case> cases = {
      {true, false, true, true},   {true, true, true, false},   {true, false, false, false},
      {false, false, true, false}, {false, true, false, false},
  };
  for (const auto& c : cases) {
    UseServices(GameServicesStandIn::Mode::Online, c.signedIn);
    AppSettings::SetPostScores(c.postScores);
    // With 0 stored, the result counts as a new best for the sign-in offer, although a first
    // finish gets no badge. 1500 is more than this 20-second result scores.
    StoreProgress(0, 5, c.newBest ? 0 : 1500);
    Panel->ShowGameOver(Finished(5, 20));
    EXPECT_EQ(Shown("SignInPanel"), c.offered)
        << "new best " << c.newBest << ", signed in " << c.signedIn << ", posting " << c.postScores;
  }
}

// The mark beside the stars is the attempt's own: an assisted attempt shows it with its speed
// (also when it is no new best), never offers a sign-in that would post nothing, and a full-speed
// attempt after it hides the mark again.
TEST_F(GameOverBehaviourTest, AnAssistedResultShowsItsMarkBesideTheStarsAndOffersNoSignIn) {
  UseServices(GameServicesStandIn::Mode::Online, false);
  struct Case {
    double seconds;
    int speed;
    bool mark;
    bool signIn;
  };
  // The order matters, since progress is not cleared between passes. The full-speed attempt comes
  // last to prove that the mark goes away again, and its 10 seconds must beat whatever is stored
  // for the offer to appear.
  for (const Case& c : {Case{20, 60, true, false}, Case{30, 80, true, false}, Case{10, 100, false, true}}) {
    Game game = Finished(6, c.seconds);
    game.SpeedPercent = c.speed;
    Panel->ShowGameOver(game);
    EXPECT_EQ(Shown("AssistMark"), c.mark) << c.speed;
    if (c.mark) {
      EXPECT_EQ(TextOf("AssistMarkText"), std::to_string(c.speed) + "%");
    }
    EXPECT_EQ(Shown("SignInPanel"), c.signIn) << c.speed;
    EXPECT_EQ(TraceLines("attempt").back()["speed"], c.speed);
  }
  // Beside the stars, clear of them, inside the card.
  engine::Rect mark = RectOf("AssistMark");
  engine::Rect card = RectOf("Card");
  // Slot 2 is the rightmost star, so a mark that starts past its right edge is clear of all three.
  EXPECT_GT(mark.Min.x, RectOf("StarOn2").Max.x);
  EXPECT_LT(mark.Max.x, card.Max.x);
}

TEST_F(GameOverBehaviourTest, ASecondOpeningForTheSameAttemptFindsItStored) {
  StoreProgress(7);  // the eighth finished level opens stage 2
  UseServices(GameServicesStandIn::Mode::Online, false);
  Game game = Finished(8, 20);
  Panel->ShowGameOver(game);
  EXPECT_TRUE(Shown("StageUnlocked"));
  EXPECT_TRUE(Shown("SignInPanel"));
  // The first opening has stored this score and opened stage 2. The same game now only equals its
  // own best and opens nothing new, so badge, offer and banner stay away and the previous best
  // shows instead.
  Panel->ShowGameOver(game);
  EXPECT_FALSE(Shown("HighscoreImage"));
  EXPECT_FALSE(Shown("SignInPanel"));
  EXPECT_FALSE(Shown("StageUnlocked"));
  EXPECT_TRUE(Shown("HighscoreText"));
  EXPECT_EQ(TextOf("HighscoreText"), "High: " + std::to_string(game.CalculateScore().Score));
}

TEST_F(GameOverBehaviourTest, TheBannerShowsOnlyWhenTheResultOpensAStage) {
  struct Case {
    int finishedBefore;
    int level;
    bool banner;
    const char* text;
  };
  const std::vector<Case> cases = {
      {1, 2, true, "Stage 1 unlocked"},  // the second finished level opens all of stage 1
      {7, 8, true, "Stage 2 unlocked"},
      {3, 4, false, nullptr},
      {7, 3, false, nullptr},  // a replayed level adds no finished level
  };
  for (const auto& c : cases) {
    // StoreProgress only adds, so without this the case that starts from 3 finished levels would
    // begin with the 8 left by the case before it.
    ClearProgress();
    StoreProgress(c.finishedBefore);
    Panel->ShowGameOver(Finished(c.level, 15));
    EXPECT_EQ(Shown("StageUnlocked"), c.banner) << c.finishedBefore << " then level " << c.level;
    if (c.text) {
      EXPECT_EQ(TextOf("StageUnlockedText"), c.text);
    }
  }
}

TEST_F(GameOverBehaviourTest, NextLevelButtonFollowsWhetherTheNextLevelIsOpen) {
  struct Case {
    int finishedBefore;
    int level;
    bool nextOpen;
  };
  // Levels 13 and 37 begin stages 2 and 4, which ask for 8 and 26 finished levels. The result on
  // show counts too: 24 stored plus level 36 makes 25 and is one short, while 25 stored makes 26
  // and opens the next.
  const std::vector<Case> cases = {
      {0, 1, true},    // finishing level 1 opens level 2
      {6, 12, false},  // level 13 waits for the eighth finished level...
      {7, 12, true},   // ...which this result is
      {24, 36, false}, {25, 36, true},
  };
  for (const auto& c : cases) {
    ClearProgress();
    StoreProgress(c.finishedBefore);
    Panel->ShowGameOver(Finished(c.level, 25));
    EXPECT_EQ(Panel->NextLevelButton->Interactable, c.nextOpen) << "level " << c.level;
    // A closed next level keeps its button on show, not interactable and with a lock; the button
    // is never hidden for that reason.
    EXPECT_TRUE(Shown("NextLevelButton"));
    EXPECT_EQ(Shown("NextLevelLock"), !c.nextOpen) << "level " << c.level;
    EXPECT_FALSE(Shown("GameFinishedCallout"));
  }
}

TEST_F(GameOverBehaviourTest, TheLastLevelShowsTheGameFinishedCallout) {
  // Four stages of twelve levels end at 48. There is no next level to open, so the button and its
  // lock both disappear.
  StoreProgress(47);
  Panel->ShowGameOver(Finished(48, 20));
  EXPECT_FALSE(Shown("NextLevelButton"));
  EXPECT_FALSE(Shown("NextLevelLock"));
  EXPECT_TRUE(Shown("GameFinishedCallout"));
}

TEST_F(GameOverBehaviourTest, ClosingIsRefusedForThirtyFramesButTheButtonsStillWork) {
  Panel->ShowGameOver(Finished(1, 20));
  Frames(1);
  // With the frame run above, closing is tried after 1 to 29 frames and refused each time. The
  // last pass runs the 30th frame, after which the close below must succeed.
  for (int frame = 1; frame < 30; ++frame) {
    Panel->CloseGameOver();
    ASSERT_TRUE(Panel->IsOpen()) << "frame " << frame;
    Frames(1);
  }
  // The handlers are called directly. They raise their events and leave the panel open, because
  // closing it is a separate call.
  Get<engine::Button>("RestartButton").OnClick();
  Get<engine::Button>("NextLevelButton").OnClick();
  EXPECT_EQ(Restarts, 1);
  EXPECT_EQ(Nexts, 1);
  EXPECT_TRUE(Panel->IsOpen());
  EXPECT_EQ(Closes, 0);

  Panel->CloseGameOver();  // after the 30th frame tick
  EXPECT_FALSE(Panel->IsOpen());
  EXPECT_FALSE(Object("GameOverPanel").ActiveSelf());
  EXPECT_EQ(Closes, 1);
}

TEST_F(GameOverBehaviourTest, TheListButtonLoadsTheLevelScreenAtOnce) {
  Panel->ShowGameOver(Finished(1, 20));
  Get<engine::Button>("ListButton").OnClick();
  Frames(1);
  // The level screen belongs to the menus; until it exists the engine logs the attempt.
  bool asked = CurrentScene().Name() == SceneNames::LevelSelect;
  for (const auto& line : TraceLines("log")) asked |= line.dump().find(SceneNames::LevelSelect) != std::string::npos;
  EXPECT_TRUE(asked);
}

// The frame count starts at the opening and covers the short wait for the post to be answered,
// which the tolerances below allow for.
TEST_F(GameOverBehaviourTest, TheScorePostedStripRisesWaitsAndFallsAfterASuccessfulPost) {
  UseServices(GameServicesStandIn::Mode::Online, true);
  Panel->ShowGameOver(Finished(1, 20));
  EXPECT_EQ(StripY(), GameOverBehaviour::ScorePostPanelBottom);
  // 120 units a second: 120 units up take 1 s, then about a second's wait, then 1 s down.
  int frames = 0;
  float top = 0;
  while (!Panel->IsAnimatingScorePosted() && frames < 10) Frames(1), ++frames;
  ASSERT_TRUE(Panel->IsAnimatingScorePosted());
  while (StripY() < GameOverBehaviour::ScorePostPanelTop && frames < 400) Frames(1), ++frames;
  // At 60 frames a second a step is 120 / 60 = 2 units, so 120 units take about 60 steps. The
  // strip may pass its top by less than one unit.
  top = StripY();
  EXPECT_NEAR(frames, 60, 3);
  EXPECT_LT(top, GameOverBehaviour::ScorePostPanelTop + 1);
  // Stays inside the wait of about 60 frames, so the strip must not have moved at all.
  Frames(55);
  frames += 55;
  EXPECT_EQ(StripY(), top);  // waiting at the top
  while (Panel->IsAnimatingScorePosted() && frames < 600) Frames(1), ++frames;
  EXPECT_NEAR(frames, 60 + 60 + 60, 6);
  EXPECT_LE(StripY(), GameOverBehaviour::ScorePostPanelBottom);
  EXPECT_GT(StripY(), GameOverBehaviour::ScorePostPanelBottom - 1);
}

// Every combination of the card's optional rows: they follow each other at the stack's spacing
// with nothing left empty between them or under the last, and the strip waits wholly behind
// the card's top edge.
TEST_F(GameOverBehaviourTest, TheCardStacksTheRowsShownWithNoEmptyRowOrBand) {
  struct Case {
    const char* name;
    int finishedBefore;  // levels 1 .. n stored before
    int level;
    int best;  // the level's stored best
    bool signedIn;
    std::vector<const char*> rows;  // the card's rows shown, top to bottom
  };
  std::vector<const char*> plain = {"HeaderText", "Stars", "ScorePanel", "TimePanel", "GravityPanel", "Buttons"};
  // Positions refer to the plain list and must be given in rising order. Inserting from the back
  // keeps the earlier ones valid: for {3, HighscoreImage} and {6, SignInPanel}, the panel goes in
  // after Buttons first, then the badge between ScorePanel and TimePanel.
  auto with = [&](std::vector<std::pair<size_t, const char*>> extra) {
    std::vector<const char*> rows = plain;
    for (auto it = extra.rbegin(); it != extra.rend(); ++it) rows.insert(rows.begin() + it->first, it->second);
    return rows;
  };
  for (const auto& c : std::vector<Case>{
           {"first finish, signed out", 0, 1, 0, false, with({{6, "SignInPanel"}})},
           {"first finish, signed in", 0, 1, 0, true, plain},
           {"new best", 0, 1, 10, true, with({{3, "HighscoreImage"}})},
           {"new best, signed out", 0, 1, 10, false, with({{3, "HighscoreImage"}, {6, "SignInPanel"}})},
           {"not a best", 0, 1, 1500, true, with({{3, "HighscoreText"}})},
           {"stage opened", 7, 8, 0, true, with({{2, "StageUnlocked"}})},
           {"stage opened, signed out", 7, 8, 0, false, with({{2, "StageUnlocked"}, {6, "SignInPanel"}})},
           {"last level", 0, 48, 0, true, plain},
       }) {
    SCOPED_TRACE(c.name);
    ClearProgress();
    StoreProgress(c.finishedBefore, c.level, c.best);
    UseServices(GameServicesStandIn::Mode::Online, c.signedIn);
    Panel->ShowGameOver(Finished(c.level, 20));
    Frames(1);
    auto& stack = *Object("Card").GetComponent<engine::VerticalStack>();
    std::vector<std::string> shown;
    for (const auto& row : Object("Card").Children()) {
      // Hidden children take no room in the stack, so only active ones are compared, in the order
      // of the children from top to bottom.
      if (row->ActiveSelf()) shown.push_back(row->Name());
    }
    EXPECT_EQ(shown, std::vector<std::string>(c.rows.begin(), c.rows.end()));
    engine::Rect card = RectOf("Card");
    // `above` is where the next row's top edge must lie. With a spacing of 8, say, a row whose
    // bottom is at 100 puts the next top at 92.
    float above = card.Max.y - stack.PaddingTop;
    for (const auto& name : shown) {
      engine::Rect row = RectOf(name);
      EXPECT_NEAR(row.Max.y, above, 0.01f) << name;
      above = row.Min.y - stack.Spacing;
    }
    // The loop has taken off one spacing too many after the last row, so it is added back before
    // the bottom padding leads to the card's lower edge.
    EXPECT_NEAR(above + stack.Spacing - stack.PaddingBottom, card.Min.y, 0.01f) << "the band under the last row";
    engine::Rect strip = RectOf("ScorePostedPanel");
    // Less its slide, in case a post has begun it.
    EXPECT_NEAR(strip.Max.y - StripY(), card.Max.y - GameOverBehaviour::ScorePostedTuck, 0.01f);
    EXPECT_GE(strip.Min.x, card.Min.x);
    EXPECT_LE(strip.Max.x, card.Max.x);
    // The callout depends on the level alone: it shows for level 48 even with no other level
    // finished, and it is not one of the card's rows.
    EXPECT_EQ(Shown("GameFinishedCallout"), c.level == 48);
    // The next pass begins with an inactive panel, so ShowGameOver has to bring it back by itself.
    Panel->Object().SetActive(false);
  }
}

TEST_F(GameOverBehaviourTest, TheRisenStripStandsClearAboveTheCardAndTheStageBadge) {
  // Level 8 is then the eighth finished level, so the stage badge and the strip are on show
  // together.
  StoreProgress(7);
  UseServices(GameServicesStandIn::Mode::Online, true);
  Panel->ShowGameOver(Finished(8, 20));
  ASSERT_TRUE(Shown("StageUnlocked"));
  int frames = 0;
  while (StripY() < GameOverBehaviour::ScorePostPanelTop && frames < 200) Frames(1), ++frames;
  engine::Rect strip = RectOf("ScorePostedPanel");
  EXPECT_GT(strip.Min.y, RectOf("Card").Max.y);
  EXPECT_GT(strip.Min.y, RectOf("StageUnlocked").Max.y);
}

TEST_F(GameOverBehaviourTest, NoPostNoStrip) {
  struct Case {
    GameServicesStandIn::Mode mode;
    bool signedIn;
    bool postScores;
  };
  for (const auto& c : std::vector<Case>{{GameServicesStandIn::Mode::Online, false, true},
                                         {GameServicesStandIn::Mode::Online, true, false},
                                         {GameServicesStandIn::Mode::PostFails, true, true}}) {
    // Makes every case a first finish, so a missing strip can only come from being signed out,
    // posting turned off or the failing post.
    ClearProgress();
    UseServices(c.mode, c.signedIn);
    AppSettings::SetPostScores(c.postScores);
    Panel->ShowGameOver(Finished(1, 20));
    // Two seconds, far longer than the ten frames within which a successful post has to start the
    // strip.
    Frames(120);
    EXPECT_FALSE(Panel->IsAnimatingScorePosted());
    EXPECT_EQ(StripY(), GameOverBehaviour::ScorePostPanelBottom);
    EXPECT_EQ(StoredBest(1), Finished(1, 20).CalculateScore().Score);  // stored locally all the same
  }
}

TEST_F(GameOverBehaviourTest, SigningInFromThePanelPostsTheStoredResult) {
  UseServices(GameServicesStandIn::Mode::Online, false);
  Panel->ShowGameOver(Finished(1, 20));
  ASSERT_TRUE(Shown("SignInPanel"));
  Frames(1);
  Get<engine::Button>("SignInButton").OnClick();
  EXPECT_EQ(TextOf("SignInText"), "Signing in...");
  Frames(30);  // the platform answers after 0.3 s
  EXPECT_FALSE(Shown("SignInPanel"));
  EXPECT_EQ(TextOf("SignInText"), "Sign in to post scores");
  // The post begins once signing in is done, so the strip needs a few more frames before it moves.
  Frames(5);
  EXPECT_TRUE(Panel->IsAnimatingScorePosted());
  EXPECT_GT(StripY(), GameOverBehaviour::ScorePostPanelBottom);
  // Signed in now: a second tap does nothing.
  Get<engine::Button>("SignInButton").OnClick();
  // A second sign-in would have changed the text to "Signing in..." at once.
  EXPECT_EQ(TextOf("SignInText"), "Sign in to post scores");
}

TEST_F(GameOverBehaviourTest, LeavingBeforeTheSignInCompletesIsSafe) {
  UseServices(GameServicesStandIn::Mode::Online, false);
  Panel->ShowGameOver(Finished(1, 20));
  Frames(1);
  Get<engine::Button>("SignInButton").OnClick();
  // The panel's scene goes before the platform answers (the list button, the back key).
  Load({{"objects", nlohmann::json::array()}}, "Scenes/Tests/Elsewhere");
  // Forty frames outlast the 0.3 s answer, so it arrives after the panel's scene has been
  // replaced.
  Frames(40);
  EXPECT_EQ(CurrentScene().Name(), "Scenes/Tests/Elsewhere");
  auto calls = TraceLines("services");
  ASSERT_FALSE(calls.empty());
  // The last call proves both halves: the answer did arrive, and no post followed it.
  EXPECT_EQ(calls.back()["call"], "sign-in-done") << "nothing was posted for a panel that is gone";
}

TEST_F(GameOverBehaviourTest, AFailedSignInSaysSoAndKeepsTheOfferForAnotherTry) {
  UseServices(GameServicesStandIn::Mode::Offline, false);
  Panel->ShowGameOver(Finished(1, 20));
  Frames(1);
  Get<engine::Button>("SignInButton").OnClick();
  Frames(40);
  EXPECT_TRUE(Shown("SignInPanel"));
  EXPECT_EQ(TextOf("SignInText"), "Could not sign in");
  EXPECT_FALSE(Panel->IsAnimatingScorePosted());
  auto signIns = 0;
  Get<engine::Button>("SignInButton").OnClick();
  // The trace holds the whole test, so the failed first try and this tap make two. One would mean
  // that the failure had left the button dead.
  for (const auto& line : TraceLines("services")) signIns += line["call"] == "sign-in";
  EXPECT_EQ(signIns, 2);
}

}  // namespace
