// The ad controller against the local ads stand-in: its counters' schedule, the interstitial's
// cycle, and what the level asks of it.

#include "tests/support/menu_fixture.h"

#include "actors/ball_behaviour.h"
#include "core/scene_names.h"
#include "level/canvas_behaviour.h"
#include "platform/ui/rect_transform.h"

#include <set>

namespace {

class AdBehaviourTest : public MenuFixture {
 protected:
  // A scene holding only the scene-persistent ad object, as the main menu makes it.
  AdBehaviour& MakeAdObject() {
    Load({{"objects", nlohmann::json::array()}}, "Scenes/Tests/Ads");
    engine::SceneObject& object = CurrentScene().CreateObject(AdBehaviour::ObjectName);
    auto* ads = object.AddComponent<AdBehaviour>();
    object.MarkPersistent();
    Frames(1);
    return *ads;
  }
  void Initialise() { Frames(65); }  // the stand-in completes after 1 s

  // Deaths 1 to `count`, each followed by `framesBetween` frames; which of them loaded a banner ad
  // and which showed an interstitial.
  struct Schedule {
    std::vector<int> bannerReloads, interstitials, bannerShows;
  };
  Schedule Deaths(AdBehaviour& ads, int count, int framesBetween) {
    Schedule schedule;
    for (int death = 1; death <= count; ++death) {
      long loads = CountAdCalls("banner-load"), shows = CountAdCalls("interstitial-show"),
           banners = CountAdCalls("banner-show");
      ads.ShowWithReload();
      if (CountAdCalls("banner-load") > loads) schedule.bannerReloads.push_back(death);
      if (CountAdCalls("interstitial-show") > shows) schedule.interstitials.push_back(death);
      if (CountAdCalls("banner-show") > banners) schedule.bannerShows.push_back(death);
      Frames(framesBetween);
    }
    return schedule;
  }
};

TEST_F(AdBehaviourTest, InitialisationLoadsTheBannerAndAnInterstitial) {
  auto& ads = MakeAdObject();
  EXPECT_EQ(CountAdCalls("init"), 1);
  EXPECT_EQ(ads.BannerReloadCounter(), 0);
  EXPECT_EQ(ads.ShowInterstitialCounter(), 0);
  Frames(50);
  EXPECT_EQ(CountAdCalls("init-done"), 0);  // not before 1 s
  Frames(15);
  EXPECT_EQ(CountAdCalls("init-done"), 1);
  EXPECT_EQ(ads.BannerReloadCounter(), 6);
  EXPECT_EQ(ads.ShowInterstitialCounter(), 18);
  EXPECT_TRUE(ads.HasBannerView());
  EXPECT_EQ(CountAdCalls("banner-load"), 1);
  EXPECT_EQ(CountAdCalls("interstitial-load"), 1);
  Frames(40);
  EXPECT_EQ(CountAdCalls("interstitial-loaded"), 1);
  EXPECT_TRUE(ads.HasInterstitial());
  bool logged = false;
  for (auto& line : TraceLines("log")) {
    logged |= line.dump().find("Interstitial ad loaded with response : ads stand-in") != std::string::npos;
  }
  EXPECT_TRUE(logged);
}

TEST_F(AdBehaviourTest, TheCountersFollowTheirSchedule) {
  auto& ads = MakeAdObject();
  Initialise();
  Frames(40);
  // 2.5 s between deaths: a shown interstitial closes (2 s headless) and the next one loads.
  Schedule schedule = Deaths(ads, 80, 150);
  EXPECT_EQ(schedule.bannerReloads, (std::vector<int>{6, 16, 27, 37, 47, 58, 68, 79}));
  EXPECT_EQ(schedule.interstitials, (std::vector<int>{18, 48, 78}));
  // Every other death shows the banner; interstitial turns show none.
  EXPECT_EQ(schedule.bannerShows.size(), 77u);
  for (int turn : schedule.interstitials) {
    EXPECT_EQ(std::count(schedule.bannerShows.begin(), schedule.bannerShows.end(), turn), 0) << turn;
  }
  EXPECT_EQ(CountAdCalls("interstitial-closed"), 3);
  EXPECT_EQ(CountAdCalls("interstitial-load"), 4);
}

TEST_F(AdBehaviourTest, ADeathBeforeInitialisationShowsNothing) {
  auto& ads = MakeAdObject();
  ads.ShowWithReload();
  ads.ShowWithReload();
  EXPECT_EQ(CountAdCalls("banner-show"), 0);
  EXPECT_EQ(CountAdCalls("interstitial-show"), 0);
  EXPECT_EQ(ads.ShowInterstitialCounter(), -2);
  EXPECT_EQ(ads.BannerReloadCounter(), -2);
  Initialise();
  EXPECT_EQ(ads.ShowInterstitialCounter(), 18);  // the SDK's start sets both anew
  EXPECT_EQ(ads.BannerReloadCounter(), 6);
}

TEST_F(AdBehaviourTest, AnInterstitialNotReadyAtItsTurnUsesTheTurnUp) {
  UseAds(AdsMode::NoFill);
  auto& ads = MakeAdObject();
  Initialise();
  Frames(40);
  EXPECT_FALSE(ads.HasInterstitial());
  EXPECT_EQ(CountAdCalls("interstitial-failed"), 1);
  bool logged = false;
  for (auto& line : TraceLines("log")) {
    logged |= line.value("level", "") == "error" &&
              line.dump().find("interstitial ad failed to load an ad with error : No fill") != std::string::npos;
  }
  EXPECT_TRUE(logged);
  Schedule schedule = Deaths(ads, 18, 0);
  EXPECT_TRUE(schedule.interstitials.empty());
  EXPECT_EQ(schedule.bannerShows.size(), 17u);
  EXPECT_EQ(ads.ShowInterstitialCounter(), 30);
}

TEST_F(AdBehaviourTest, WithAdsOffNothingEverShows) {
  UseAds(AdsMode::Off);
  auto& ads = MakeAdObject();
  Frames(300);
  EXPECT_EQ(CountAdCalls("init"), 1);
  EXPECT_EQ(CountAdCalls("init-done"), 0);
  Deaths(ads, 20, 0);
  EXPECT_EQ(CountAdCalls("banner-show"), 0);
  EXPECT_FALSE(ads.HasBannerView());
}

TEST_F(AdBehaviourTest, TheInterstitialsCloseButtonEndsItAndAFreshOneLoads) {
  auto& ads = MakeAdObject();
  Initialise();
  Frames(40);
  Deaths(ads, 18, 0);
  ASSERT_EQ(CountAdCalls("interstitial-show"), 1);
  Frames(2);
  Play({"StandInInterstitialCloseButton"}, 2);
  EXPECT_EQ(CountAdCalls("interstitial-closed"), 1);
  EXPECT_EQ(CountAdCalls("interstitial-load"), 2);
  Frames(40);
  EXPECT_TRUE(ads.HasInterstitial());
}

TEST_F(AdBehaviourTest, TheBackKeyClosesTheInterstitialAndGoesNoFurther) {
  auto& ads = MakeAdObject();
  Initialise();
  Frames(40);
  Deaths(ads, 18, 0);
  Frames(2);
  Play({"back"}, 2);
  EXPECT_EQ(CountAdCalls("interstitial-closed"), 1);
}

TEST_F(AdBehaviourTest, TheBannerSurvivesSceneChanges) {
  auto& ads = MakeAdObject();
  Initialise();
  LoadNamed(SceneNames::StageSelect);
  Frames(1);
  ads.HideBanner();
  ads.ShowBanner();
  engine::SceneObject* strip = nullptr;
  CurrentScene().ForEachObject([&](engine::SceneObject& object) {
    if (object.Name().rfind(engine::AdsStandIn::BannerPrefab, 0) == 0) strip = &object;
  });
  ASSERT_TRUE(strip);
  EXPECT_TRUE(strip->ActiveInHierarchy());
  ads.HideBanner();
  EXPECT_FALSE(strip->ActiveInHierarchy());
}

// The level controller hides the banner at its start and at the launch, and takes the ad step on
// every death of the main ball, not on a helper ball's.
TEST_F(AdBehaviourTest, ALevelHidesTheBannerAndReportsEveryDeath) {
  auto& ads = MakeAdObject();
  Initialise();
  long hides = CountAdCalls("banner-hide");
  LoadNamed(SceneNames::Level(1));
  Frames(2);
  EXPECT_EQ(CountAdCalls("banner-hide"), hides + 1);
  DragEventArgs launch;
  launch.DirectionNormalized = {1, 0};
  launch.Distance = 200;
  launch.DurationMilliseconds = 100;
  Hud().DragFinished.Raise(&Hud(), launch);
  EXPECT_EQ(CountAdCalls("banner-hide"), hides + 2);
  for (int death = 1; death <= 3; ++death) {
    MainBall().Die();
    Frames(90);  // the ending wait, then the restart
  }
  EXPECT_EQ(ads.ShowInterstitialCounter(), 15);
  EXPECT_EQ(ads.BannerReloadCounter(), 3);
}

// After a death the banner stands across the top until the next launch; the level label and the
// gravity arrow step below it meanwhile, and back up once it is gone.
TEST_F(AdBehaviourTest, TheHudsTopPanelsStandBelowTheBanner) {
  MakeAdObject();
  Initialise();
  LoadNamed(SceneNames::Level(1));
  Frames(2);
  auto top = [&](const char* name) { return Get<engine::RectTransform>(name).AnchoredPosition.y; };
  const float level = top("LevelPanel"), gravity = top("GravityPanel");
  ASSERT_EQ(Hud().TopPanels.size(), 2u);

  DragEventArgs launch;
  launch.DirectionNormalized = {1, 0};
  launch.Distance = 200;
  launch.DurationMilliseconds = 100;
  Hud().DragFinished.Raise(&Hud(), launch);
  MainBall().Die();
  Frames(90);  // the ending wait, then the restart with the banner up
  ASSERT_GT(CountAdCalls("banner-show"), 0);
  EXPECT_FLOAT_EQ(top("LevelPanel"), level - CanvasBehaviour::BannerBandPixels);
  EXPECT_FLOAT_EQ(top("GravityPanel"), gravity - CanvasBehaviour::BannerBandPixels);

  Hud().DragFinished.Raise(&Hud(), launch);
  Frames(1);
  EXPECT_FLOAT_EQ(top("LevelPanel"), level);
  EXPECT_FLOAT_EQ(top("GravityPanel"), gravity);
}

}  // namespace

namespace {

// An interstitial whose screen cannot open (here: the stand-in's screen component is not
// registered) raises its failed event, and the controller asks for a fresh one.
class AdShowFailureTest : public LevelFixture {
 protected:
  AdShowFailureTest() : _ads(Engine(), engine::AdsStandIn::Mode::On) { engine::Ads::Use(&_ads); }
  ~AdShowFailureTest() override { engine::Ads::Use(nullptr); }
  engine::AdsStandIn _ads;
};

TEST_F(AdShowFailureTest, AnInterstitialThatCannotShowIsReplacedByAFreshRequest) {
  Load({{"objects", nlohmann::json::array()}}, "Scenes/Tests/Ads");
  engine::SceneObject& object = CurrentScene().CreateObject(AdBehaviour::ObjectName);
  auto* ads = object.AddComponent<AdBehaviour>();
  Frames(100);  // initialised, an interstitial held
  ASSERT_TRUE(ads->HasInterstitial());
  for (int death = 1; death <= 18; ++death) ads->ShowWithReload();
  Frames(2);
  long failed = 0, loads = 0;
  for (auto& line : TraceLines("ad")) {
    failed += line["call"] == "interstitial-failed";
    loads += line["call"] == "interstitial-load";
  }
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(loads, 2);
}

}  // namespace
