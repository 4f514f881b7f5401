#pragma once
#include "core/app_settings.h"
#include "core/game.h"
#include "core/level_score_repository.h"
#include "core/scene_names.h"
#include "overlays/game_over_behaviour.h"
#include "platform/stand_in/ads_stand_in.h"
#include "platform/stand_in/game_services_stand_in.h"
#include "platform/stand_in/stand_in_components.h"
#include "platform/system/ads.h"
#include "platform/system/application.h"
#include "platform/system/preferences.h"
#include "platform/ui/button.h"
#include "services/ad_behaviour.h"
#include "tests/support/level_fixture.h"
#include "tests/support/temp_folder.h"

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

// The menu scenes as shipped, driven through the real loop with the local game-services and ads
// stand-ins installed (player "Ada"), preferences in memory and the Game's process-wide values as
// at start-up.
class MenuFixture : public LevelFixture {
 protected:
  using ServicesMode = engine::GameServicesStandIn::Mode;
  using AdsMode = engine::AdsStandIn::Mode;

  MenuFixture() {
    if (!Engine().Registry().Has("StandInInterstitialScreen")) engine::RegisterStandInComponents(Engine().Registry());
    UseServices(ServicesMode::Online);
    UseAds(AdsMode::On);
    // First among the input sources, as a player's input comes before any screen's.
    Engine().AddInputSource(&_steps);
  }
  ~MenuFixture() override {
    Engine().RemoveInputSource(&_steps);
    engine::Ads::Use(nullptr);
    engine::GameServices::Use(nullptr);
  }

  void UseServices(ServicesMode mode) {
    _services = std::make_unique<engine::GameServicesStandIn>("Ada", _folder.Path(), mode,
                                                              std::vector<engine::GameServicesStandIn::Leaderboard>{});
    engine::GameServices::Use(_services.get());
  }
  void UseAds(AdsMode mode) {
    _ads = std::make_unique<engine::AdsStandIn>(Engine(), mode);
    engine::Ads::Use(_ads.get());
  }

  // Loads a menu scene and runs its first frame.
  void Open(const std::string& scene) {
    LoadNamed(scene);
    Frames(1);
  }
  // Runs frames until `scene` is current (at most `maxFrames`); false if it never came.
  bool RunUntilScene(const std::string& scene, int maxFrames = 120) {
    for (int i = 0; i < maxFrames && CurrentScene().Name() != scene; ++i) Frames(1);
    return CurrentScene().Name() == scene;
  }
  // A player's way from the main menu into Level 1: play, the first stage, its first level.
  void WalkFromTheMainMenuIntoLevelOne() {
    Open(SceneNames::MainMenu);
    Frames(30);
    Play({"PlayButton"}, 1);
    ASSERT_TRUE(RunUntilScene(SceneNames::StageSelect));
    Frames(30);
    Play({"StageButton1"}, 1);
    ASSERT_TRUE(RunUntilScene(SceneNames::LevelSelect));
    Frames(30);
    Play({"LevelButton1"}, 1);
    ASSERT_TRUE(RunUntilScene(SceneNames::Level(1)));
  }
  // The level's reference replay, its frame 1 the level scene's first frame, as when the game starts
  // on the level (`verify`, the level replay test): the frame after the one that loaded it. Counted
  // from a later frame, every input would fall that much later against the level's movers.
  void PlayLevelReplay(int level) {
    std::ifstream in(std::filesystem::path(QUILLMERE_DEFAULT_ASSETS) / "replays" /
                     ("Level" + std::to_string(level) + ".json"));
    auto replay = nlohmann::json::parse(in);
    auto scenes = TraceLines("scene");
    ASSERT_FALSE(scenes.empty());
    ASSERT_EQ(scenes.back().value("name", ""), SceneNames::Level(level));
    long offset = scenes.back().value("frame", 0L);
    for (auto& event : replay["events"]) event["frame"] = event["frame"].get<long>() + offset;
    UseReplayText(replay.dump());
  }
  // A replay of clicks by object name and back-key presses, `gap` frames apart from the next one
  // (at least 2, so a pressed back key is released before the next step).
  void Play(const std::vector<std::string>& steps, int gap = 10) {
    gap = std::max(gap, 2);
    nlohmann::json events = nlohmann::json::array();
    long frame = Engine().FrameCount() + 1;
    for (const auto& step : steps) {
      if (step == "back") {
        events.push_back({{"frame", frame}, {"key", "back"}});
      } else {
        events.push_back({{"frame", frame}, {"click", step}});
      }
      frame += gap;
    }
    std::string error;
    _steps.replay =
        engine::ReplayInputSource::Parse(nlohmann::json{{"events", events}}.dump(), "menu steps", Engine(), error);
    ASSERT_TRUE(_steps.replay) << error;
    Frames(static_cast<int>(steps.size()) * gap);
    EXPECT_FALSE(_steps.replay->Failed(error)) << error;
    _steps.replay.reset();
  }

  // Runs frames until level `level`'s result panel has opened (at most `maxFrames`). A goal sensor
  // reports every entry of the ball, so a level's panel may open more than once: the count of
  // panels says nothing about which level opened the last. Asked of the level's own scene, not of
  // the trace: reading a whole game's trace back every frame costs more the longer the journey.
  bool RunUntilPanelOf(int level, int maxFrames) {
    auto shown = [&] {
      if (CurrentScene().Name() != SceneNames::Level(level)) return false;
      auto* panel = CurrentScene().FindFirst<GameOverBehaviour>(true);
      return panel && panel->IsOpen();
    };
    for (int i = 0; i < maxFrames && !shown(); ++i) Frames(1);
    return shown();
  }

  // A player going on from level `first`, whose scene has just opened, to level `last`: each level
  // won by its reference replay with three stars and no death, then the next one opened by the
  // result panel's next button. `atPanel` runs once each level's panel has opened, with the level's
  // number. A level not won ends the walk (call it under ASSERT_NO_FATAL_FAILURE).
  void PlayOnByNextButtons(int first, int last, const std::function<void(int level)>& atPanel = nullptr) {
    for (int level = first; level <= last; ++level) {
      SCOPED_TRACE("Level " + std::to_string(level));
      const long deathsBefore = CountTrace("ball-died");
      ASSERT_NO_FATAL_FAILURE(PlayLevelReplay(level));
      ASSERT_TRUE(RunUntilPanelOf(level, 60 * 60));
      EXPECT_EQ(CountTrace("ball-died"), deathsBefore);
      EXPECT_EQ(TraceLines("attempt").back()["stars"], 3);
      if (atPanel) atPanel(level);
      if (level == last) break;
      Frames(60);
      auto* panel = CurrentScene().FindFirst<GameOverBehaviour>(true);
      ASSERT_TRUE(panel->NextLevelButton->Interactable) << "the next level is open once this one is finished";
      Play({"NextLevelButton"}, 2);
      ASSERT_TRUE(RunUntilScene(SceneNames::Level(level + 1)));
    }
  }

  // Stored progress: each listed level finished with those stars (at 500 points a star).
  static void SeedProgress(const std::vector<std::pair<int, int>>& levelsAndStars) {
    LevelScoreRepository repository;
    repository.Load();
    for (auto [level, stars] : levelsAndStars) {
      LevelScore* record = repository.GetLevelScoreForNumber(level);
      record->Score = 500 * stars;
      record->Stars = stars;
    }
    repository.Save();
  }

  static long CountAdCalls(const std::string& call) {
    long n = 0;
    for (auto& line : TraceLines("ad")) n += line.value("call", "") == call;
    return n;
  }
  static long CountServiceCalls(const std::string& call) {
    long n = 0;
    for (auto& line : TraceLines("services")) n += line.value("call", "") == call;
    return n;
  }
  bool ActiveObject(const std::string& name) { return Object(name).ActiveInHierarchy(); }
  AdBehaviour* Ads() {
    engine::SceneObject* object = CurrentScene().Find(AdBehaviour::ObjectName);
    return object ? object->GetComponent<AdBehaviour>() : nullptr;
  }

 private:
  // Delivers the steps of Play, when there are any.
  struct Steps : engine::InputSource {
    std::unique_ptr<engine::ReplayInputSource> replay;
    void Deliver(long frame, engine::Input& input) override {
      if (replay) replay->Deliver(frame, input);
    }
  } _steps;
  TempFolder _folder{"menus"};
  std::unique_ptr<engine::GameServicesStandIn> _services;
  std::unique_ptr<engine::AdsStandIn> _ads;
};
