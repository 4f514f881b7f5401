// The main menu as shipped: start-up work, buttons, dialogs and the back key, clicked by name.

#include "core/scene_names.h"
#include "tests/support/menu_fixture.h"

#include "menus/menu_behaviour.h"
#include "menus/message_dialog_behaviour.h"
#include "menus/options_dialog_behaviour.h"
#include "menus/rate_nag_dialog_behaviour.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "tests/support/case_name.h"

#include <limits>

namespace {

// Opens the real main menu over a prepared store and checks what a start does and what each
// control leads to. A test first writes its settings or picks the service mode, then opens the
// menu, because the rate prompt, the sign-in and the ads are all begun by the opening. It then
// clicks objects by name and reads the outcome from the dialogs, the stored settings and the
// trace. Opening the menu again within a test stands for a further start, with the store and the
// counted calls carried over.
constexpr const char* MainMenu = SceneNames::MainMenu;

class MainMenuTest : public MenuFixture {
 protected:
  // Looked up on each call, so it follows the current scene after the menu is opened again.
  MenuBehaviour& Menu() { return *CurrentScene().FindFirst<MenuBehaviour>(); }
  bool RatePromptOpen() { return Get<RateNagDialogBehaviour>("RateNagDialog").IsOpen(); }
  // In trace order, so comparing the whole list also proves that no link was opened twice or out
  // of turn.
  std::vector<std::string> Urls() {
    std::vector<std::string> urls;
    for (auto& line : TraceLines("url")) urls.push_back(line["url"]);
    return urls;
  }
};

struct RateNagCase {
  const char* name;
  int start;  // the start of the main menu, counted from 1
  bool opens;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RateNagCase.
void PrintTo(const RateNagCase& c, std::ostream* os) { *os << c.name; }

// Adds only the parameter interface: the fixture already brings in ::testing::Test, and
// TestWithParam would bring it in a second time.
class RateNagSchedule : public MainMenuTest, public ::testing::WithParamInterface<RateNagCase> {};

TEST_P(RateNagSchedule, OpensOnlyAtTheFourStarts) {
  // The store holds the starts already made: for the 14th start it is set to 13, and the opening
  // raises it to 14.
  AppSettings::SetRateNagCounter(GetParam().start - 1);
  Open(MainMenu);
  EXPECT_EQ(RatePromptOpen(), GetParam().opens);
  EXPECT_EQ(AppSettings::RateNagCounter(), GetParam().start);
}

// The prompt opens at 14, then at each doubling: 28, 56 and 112. Starts 13, 15 and 113 catch a
// count that is off by one, and 140, ten times 14, shows that a plain multiple of 14 is not
// enough.
INSTANTIATE_TEST_SUITE_P(Starts, RateNagSchedule,
                         ::testing::Values(RateNagCase{"first start", 1, false}, RateNagCase{"13th start", 13, false},
                                           RateNagCase{"14th start", 14, true}, RateNagCase{"15th start", 15, false},
                                           RateNagCase{"28th start", 28, true}, RateNagCase{"56th start", 56, true},
                                           RateNagCase{"112th start", 112, true},
                                           RateNagCase{"113th start", 113, false},
                                           RateNagCase{"140th start", 140, false}),
                         CaseName{});

// The count is read from prefs.json, which may hold any 32-bit number: the top of the range is no
// overflow into a negative count, and opens nothing.
TEST_F(MainMenuTest, ARateCountAtTheTopOfTheRangeStaysThere) {
  AppSettings::SetRateNagCounter(std::numeric_limits<int>::max());
  Open(MainMenu);
  EXPECT_FALSE(RatePromptOpen());
  EXPECT_EQ(AppSettings::RateNagCounter(), std::numeric_limits<int>::max());
}

TEST_F(MainMenuTest, TheRateButtonOpensTheStoreAndEndsTheCounting) {
  // With 12 stored, this opening is the 13th start, so no prompt lies over the menu when its own
  // rate button is clicked.
  AppSettings::SetRateNagCounter(12);
  Open(MainMenu);
  Play({"RateButton"});
  EXPECT_TRUE(AppSettings::HasRated());
  EXPECT_EQ(Urls(), std::vector<std::string>{"market://details?id=com.quillmere.game"});
  Open(MainMenu);  // the 14th start
  EXPECT_FALSE(RatePromptOpen());
  // Still 13: once rated, a start no longer counts, where an unrated one would have reached 14 and
  // opened the prompt.
  EXPECT_EQ(AppSettings::RateNagCounter(), 13);
}

TEST_F(MainMenuTest, ThePromptsRateButtonOpensTheStoreCloses) {
  AppSettings::SetRateNagCounter(13);
  Open(MainMenu);
  ASSERT_TRUE(RatePromptOpen());
  Play({"RateYesButton"});
  EXPECT_FALSE(RatePromptOpen());
  EXPECT_FALSE(ActiveObject("RateNagDialog"));
  EXPECT_TRUE(AppSettings::HasRated());
  EXPECT_EQ(Urls().size(), 1u);
  // Set to 27 by hand because the counting has ended; only the rated flag now keeps the prompt of
  // the 28th start away.
  AppSettings::SetRateNagCounter(27);
  Open(MainMenu);  // would be the 28th start
  EXPECT_FALSE(RatePromptOpen());
}

TEST_F(MainMenuTest, DecliningThePromptChangesNothingButClosesIt) {
  AppSettings::SetRateNagCounter(13);
  Open(MainMenu);
  Play({"RateNoButton"});
  EXPECT_FALSE(RatePromptOpen());
  // Declining must not set the flag, since that would end the counting as rating does.
  EXPECT_FALSE(AppSettings::HasRated());
  EXPECT_TRUE(Urls().empty());
}

TEST_F(MainMenuTest, TheBackKeyQuitsOnlyWithNoDialogOpen) {
  Open(MainMenu);
  for (const char* button : {"OptionsButton", "AboutButton"}) {
    Play({button, "back"});
    EXPECT_FALSE(Menu().IsDialogOpen()) << button;
    EXPECT_FALSE(engine::Application::QuitRequested()) << "the press that closed the dialog of " << button;
    // A few more frames, to catch a quit that the same press would bring about late.
    Frames(5);
    EXPECT_FALSE(engine::Application::QuitRequested());
  }
  Play({"back"});
  EXPECT_TRUE(engine::Application::QuitRequested());
  EXPECT_EQ(TraceLines("quit").size(), 1u);
}

TEST_F(MainMenuTest, TheRatePromptOpenAtStartKeepsTheBackKeyFromQuitting) {
  AppSettings::SetRateNagCounter(13);
  Open(MainMenu);
  Play({"back"});
  EXPECT_FALSE(RatePromptOpen());
  EXPECT_FALSE(engine::Application::QuitRequested());
}

TEST_F(MainMenuTest, EveryStartSignsInAlsoWhenSignedInAlready) {
  Open(MainMenu);
  Frames(30);  // the stand-in signs in after 0.3 s
  ASSERT_TRUE(engine::GameServices::Current().IsAuthenticated());
  // Calls add up over the whole test, so the second opening below is expected to bring each count
  // to 2.
  EXPECT_EQ(CountServiceCalls("activate"), 1);
  EXPECT_EQ(CountServiceCalls("sign-in"), 1);
  Open(MainMenu);
  EXPECT_EQ(CountServiceCalls("activate"), 2);
  EXPECT_EQ(CountServiceCalls("sign-in"), 2);
  // Signed in already: the online button shows from the first frame.
  EXPECT_TRUE(ActiveObject("OnlineButton"));
  EXPECT_FALSE(ActiveObject("SignInButton"));
}

TEST_F(MainMenuTest, ASuccessfulSignInShowsTheOnlineButton) {
  Open(MainMenu);
  EXPECT_TRUE(ActiveObject("SignInButton"));
  EXPECT_FALSE(ActiveObject("OnlineButton"));
  Frames(30);
  EXPECT_FALSE(ActiveObject("SignInButton"));
  EXPECT_TRUE(ActiveObject("OnlineButton"));
}

TEST_F(MainMenuTest, AFailedSignInLeavesTheSignInButtonAndSaysSoWhenAskedFor) {
  // Must come before the opening, which already makes the first sign-in attempt.
  UseServices(ServicesMode::Offline);
  Open(MainMenu);
  Frames(30);
  auto& dialog = Get<MessageDialogBehaviour>("MessageDialog");
  EXPECT_FALSE(dialog.IsOpen()) << "the sign-in made at start fails quietly";
  EXPECT_TRUE(ActiveObject("SignInButton"));
  EXPECT_FALSE(ActiveObject("OnlineButton"));
  Play({"SignInButton"}, 30);
  // One attempt from the start and one from the click; only the second may open the dialog.
  EXPECT_EQ(CountServiceCalls("sign-in"), 2);
  EXPECT_TRUE(ActiveObject("SignInButton"));
  EXPECT_FALSE(ActiveObject("OnlineButton"));
  ASSERT_TRUE(dialog.IsOpen());
  EXPECT_EQ(dialog.HeaderText->GetText(), MenuBehaviour::SignInFailedHeader);
  EXPECT_EQ(dialog.MessageText->GetText(), MenuBehaviour::SignInFailedMessage);
  Play({"MessageOkButton"});
  EXPECT_FALSE(dialog.IsOpen());
}

TEST_F(MainMenuTest, TheOnlineMessageNamesThePlayer) {
  Open(MainMenu);
  Frames(30);
  Play({"OnlineButton"});
  auto& dialog = Get<MessageDialogBehaviour>("MessageDialog");
  EXPECT_TRUE(dialog.IsOpen());
  EXPECT_EQ(dialog.HeaderText->GetText(), "Online");
  EXPECT_EQ(dialog.MessageText->GetText(), "You are logged in as Ada");
  Play({"MessageOkButton"});
  EXPECT_FALSE(dialog.IsOpen());
}

TEST_F(MainMenuTest, ScoresSignsInFirstThenShowsTheLeaderboards) {
  UseServices(ServicesMode::Offline);
  Open(MainMenu);
  Frames(30);
  Play({"ScoresButton"}, 30);
  EXPECT_EQ(CountServiceCalls("sign-in"), 2);
  // The leaderboards are asked for even though the sign-in before them failed.
  EXPECT_EQ(CountServiceCalls("show-leaderboards"), 1);
  EXPECT_TRUE(ActiveObject("SignInButton"));
}

TEST_F(MainMenuTest, TheOptionsShowAndWriteTheSettings) {
  // Stored against the default, so the toggle can only be off by reading the store; the other two
  // show their defaults.
  AppSettings::SetSound(false);
  Open(MainMenu);
  Play({"OptionsButton"});
  auto& options = Get<OptionsDialogBehaviour>("OptionsDialog");
  ASSERT_TRUE(options.IsOpen());
  EXPECT_TRUE(options.PostScoreToggle->IsOn);
  EXPECT_FALSE(options.SoundToggle->IsOn);
  EXPECT_FALSE(options.ReduceMotionToggle->IsOn);
  Play({"SoundToggle", "PostScoreToggle", "ReduceMotionToggle"});
  // Checked with the dialog still open: a click writes at once, not on closing.
  EXPECT_TRUE(AppSettings::Sound());
  EXPECT_FALSE(AppSettings::PostScores());
  EXPECT_TRUE(AppSettings::ReduceMotion());
  Play({"PostScoreToggle", "OptionsCloseButton"});
  EXPECT_TRUE(AppSettings::PostScores());
  EXPECT_FALSE(options.IsOpen());
}

TEST_F(MainMenuTest, TheGhostToggleIsOnByDefaultAndWritesItsOwnKey) {
  Open(MainMenu);
  Play({"OptionsButton"});
  auto& options = Get<OptionsDialogBehaviour>("OptionsDialog");
  ASSERT_TRUE(options.GhostToggle);
  EXPECT_TRUE(options.GhostToggle->IsOn);
  Play({"GhostToggle"});
  EXPECT_FALSE(AppSettings::Ghost());
  // The fallback of -1 tells a key that was never written from one written as 0.
  EXPECT_EQ(engine::Preferences::GetInt("Ghost", -1), 0);
  EXPECT_TRUE(AppSettings::Sound()) << "a row of its own";
  Play({"OptionsCloseButton", "OptionsButton"});
  EXPECT_FALSE(options.GhostToggle->IsOn) << "shown as stored";
}

// The game speed is a choice of three, exactly one shown on: a click on the chosen one keeps it.
TEST_F(MainMenuTest, TheOptionsChooseOneGameSpeedAndToggleVibration) {
  AppSettings::SetGameSpeedPercent(80);
  Open(MainMenu);
  Play({"OptionsButton"});
  auto& options = Get<OptionsDialogBehaviour>("OptionsDialog");
  // One sign for each toggle in the order 100, 80, 60, so a speed of 80 reads "-+-".
  auto shown = [&] {
    std::string on;
    for (auto* toggle : options.SpeedToggles) on += toggle->IsOn ? "+" : "-";
    return on;
  };
  EXPECT_EQ(shown(), "-+-");
  EXPECT_TRUE(options.HapticsToggle->IsOn);
  struct Step {
    const char* click;
    int speed;
    const char* on;
  };
  // The 60 toggle is clicked twice on purpose: a plain toggle would go off the second time and
  // leave "---", with no speed chosen.
  for (Step step : {Step{"SpeedToggle60", 60, "--+"}, Step{"SpeedToggle60", 60, "--+"},
                    Step{"SpeedToggle100", 100, "+--"}, Step{"SpeedToggle80", 80, "-+-"}}) {
    Play({step.click});
    EXPECT_EQ(AppSettings::GameSpeedPercent(), step.speed) << step.click;
    EXPECT_EQ(shown(), step.on) << step.click;
  }
  Play({"HapticsToggle"});
  EXPECT_FALSE(AppSettings::Haptics());
  Play({"OptionsCloseButton", "OptionsButton"});
  EXPECT_EQ(shown(), "-+-") << "shown again as stored";
  EXPECT_FALSE(options.HapticsToggle->IsOn);
}

TEST_F(MainMenuTest, TheAboutLinksAreTracedAndNotOpenedHeadless) {
  Open(MainMenu);
  Play({"AboutButton", "AboutMailButton", "AboutWebButton", "AboutPrivacyButton", "AboutCloseButton"});
  // The subject is percent-encoded, %20 for a space and %28 and %29 for the brackets, so a change
  // to the version or platform text changes this line too.
  EXPECT_EQ(Urls(),
            (std::vector<std::string>{"mailto:feedback@quillmere.app?subject=Quillmere%20v.1.0.0%20%28Android%29&body=",
                                      "https://quillmere.app", "https://quillmere.app/privacy"}));
  EXPECT_FALSE(Menu().IsDialogOpen());
}

TEST_F(MainMenuTest, PlayFadesToTheStageScreen) {
  Open(MainMenu);
  Play({"PlayButton"});
  EXPECT_TRUE(RunUntilScene(SceneNames::StageSelect));
}

TEST_F(MainMenuTest, EachStartMakesANewAdObjectAndDropsTheOldBanner) {
  Open(MainMenu);
  // At 60 frames a second this is about 1.17 s, enough for the banner to exist before the second
  // start has to drop it.
  Frames(70);  // the ads stand-in initialises after 1 s
  AdBehaviour* first = Ads();
  ASSERT_TRUE(first && first->HasBannerView());
  // A persistent object outlives its scene, so the next start has to replace it itself.
  EXPECT_TRUE(Object(AdBehaviour::ObjectName).IsPersistent());
  Open(MainMenu);
  AdBehaviour* second = Ads();
  ASSERT_TRUE(second);
  // Only the addresses are compared; the first object must not be used after the second opening.
  EXPECT_NE(first, second);
  EXPECT_EQ(CountAdCalls("banner-destroy"), 1);
  EXPECT_EQ(second->ShowInterstitialCounter(), 0);
  // No frames have been run for the new object's own delay, so a banner here could only be one
  // carried over.
  EXPECT_FALSE(second->HasBannerView());
}

}  // namespace
