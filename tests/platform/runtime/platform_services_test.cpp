// The platform's services as a run installs them: the game's ad controller and its services reach
// the stand-ins through the platform's interfaces while they live, and nothing of them after.
#include "platform/runtime/platform_services.h"

#include "platform/system/ads.h"
#include "platform/system/game_services.h"
#include "platform/system/options.h"
#include "services/ad_behaviour.h"
#include "tests/support/case_name.h"
#include "tests/support/level_fixture.h"
#include "tests/support/temp_folder.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace {

struct AdsCase {
  const char* name;
  std::optional<const char*> ads;  // the run's --ads; none: no platform services installed at all
  bool banner;                     // the controller holds a banner view once the ads have started
  bool interstitial;               // and an interstitial ready to show
};
void PrintTo(const AdsCase& c, std::ostream* os) { *os << c.name; }

class PlatformServicesTest : public LevelFixture {
 protected:
  std::unique_ptr<engine::PlatformServices> Install(const char* ads) {
    engine::Options options;
    options.Player = "Ada";
    options.Ads = ads;
    return std::make_unique<engine::PlatformServices>(Engine(), options, _folder.Path(), QUILLMERE_DEFAULT_ASSETS,
                                                      std::vector<engine::GameServices::Leaderboard>{},
                                                      engine::PostedRunCheck{});
  }
  TempFolder _folder{"platform-services"};
};

class PlatformAds : public PlatformServicesTest, public ::testing::WithParamInterface<AdsCase> {};

TEST_P(PlatformAds, TheAdControllerFindsTheAdsTheRunChose) {
  const AdsCase& c = GetParam();
  std::unique_ptr<engine::PlatformServices> services;
  if (c.ads) services = Install(*c.ads);
  Load({{"objects", nlohmann::json::array()}}, "Scenes/Tests/Ads");
  auto* ads = CurrentScene().CreateObject(AdBehaviour::ObjectName).AddComponent<AdBehaviour>();
  Frames(120);  // 2 s: past the stand-in's start (1 s) and an interstitial's load (0.5 s)
  EXPECT_EQ(ads->HasBannerView(), c.banner);
  EXPECT_EQ(ads->IsBannerShown(), c.banner);
  EXPECT_EQ(ads->HasInterstitial(), c.interstitial);
}

INSTANTIATE_TEST_SUITE_P(Runtime, PlatformAds,
                         ::testing::Values(AdsCase{"on", "on", true, true}, AdsCase{"no fill", "no-fill", true, false},
                                           AdsCase{"off", "off", false, false},
                                           AdsCase{"no platform", std::nullopt, false, false}),
                         CaseName{});

// Once a run's services are gone the game finds the platform's empty ones, not the freed stand-ins.
TEST_F(PlatformServicesTest, ServicesGoneLeaveTheGameOnNone) {
  auto services = Install("on");
  EXPECT_EQ(engine::GameServices::Current().UserName(), "Ada");
  services.reset();
  EXPECT_EQ(engine::GameServices::Current().UserName(), "");
  bool started = false;
  engine::Ads::Current().Initialize([&] { started = true; });
  Frames(120);
  EXPECT_FALSE(started);
  EXPECT_TRUE(TraceLines("ad").empty()) << "no stand-in answers";
}

}  // namespace
