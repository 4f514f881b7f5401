#include "core/app_settings.h"
#include "core/best_run.h"
#include "core/scene_names.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "tests/support/case_name.h"
#include "tests/support/level_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

struct GhostLevel {
  std::string name;
  int level;
};
void PrintTo(const GhostLevel& c, std::ostream* os) { *os << c.name; }

class GhostBallTest : public LevelFixture, public testing::WithParamInterface<GhostLevel> {
 protected:
  // The level's reference replay from the scene just loaded on: a replay counts the engine's
  // frames, and this engine has run others before.
  void UseReferenceFromNow(int level) {
    std::ifstream in(std::filesystem::path(QUILLMERE_DEFAULT_ASSETS) / "replays" /
                     ("Level" + std::to_string(level) + ".json"));
    auto replay = nlohmann::json::parse(in);
    for (auto& event : replay["events"]) event["frame"] = event["frame"].get<long>() + Engine().FrameCount();
    UseReplayText(replay.dump());
  }

  // Plays the level's reference from its start until its attempt line (or `frames` frames).
  void PlayReference(int level, int frames = 3000) {
    engine::PhysicsWorld::ResetGravity();
    Game::GlobalIsFirstDrag = false;
    engine::Trace::ClearCaptured();
    LoadNamed(SceneNames::Level(level));
    UseReferenceFromNow(level);
    for (int frame = 0; frame < frames && TraceLines("attempt").empty(); ++frame) Frames(1);
  }
};

}  // namespace

// The second play of the same run: from the launch the ghost stands at the kept pose of each
// frame, which is where the player's ball is, across portals and sides too.
TEST_P(GhostBallTest, PlaysTheKeptPosesFrameForFrameFromTheLaunch) {
  int level = GetParam().level;
  PlayReference(level);
  auto run = BestRunStore::Find(level);
  ASSERT_TRUE(run) << "the first play kept no run";

  engine::PhysicsWorld::ResetGravity();
  engine::Trace::ClearCaptured();
  LoadNamed(SceneNames::Level(level));
  UseReferenceFromNow(level);
  Frames(1);
  const GhostBall& ghost = Controller().RunKeeper().Ghost();
  ASSERT_TRUE(ghost.IsAttached());
  EXPECT_FALSE(ghost.Object()->GetComponent<engine::RigidBody>()) << "never a body";
  EXPECT_FALSE(ghost.Object()->GetComponent<engine::Collider>()) << "never a collider";

  long compared = 0;
  for (long frame = 2; frame < 3000 && TraceLines("attempt").empty(); ++frame) {
    Frames(1);
    long shown = ghost.PoseShown();
    if (frame < run->LaunchFrame) {
      EXPECT_EQ(shown, -1) << "hidden before the launch, frame " << frame;
    }
    if (shown < 0) continue;
    ASSERT_EQ(shown, frame - run->LaunchFrame) << "frame " << frame;
    const BallPose& kept = run->Poses[static_cast<size_t>(shown)];
    EXPECT_EQ(ghost.Object()->GetTransform().Position(), kept.Position) << "frame " << frame;
    EXPECT_TRUE(ghost.Object()->ActiveSelf());
    EXPECT_NEAR(glm::distance(MainBall().GetTransform().Position(), kept.Position), 0.0f, 1e-4f) << "frame " << frame;
    ++compared;
  }
  EXPECT_EQ(compared, static_cast<long>(run->Poses.size())) << "every kept pose, the result frame's too";
}

INSTANTIATE_TEST_SUITE_P(GhostBall, GhostBallTest,
                         testing::Values(GhostLevel{"Level1", 1}, GhostLevel{"Level12CrossSide", 12}), CaseName());

// The ghost is never mistaken for a helper ball: translucent and not of their lavender.
TEST_F(GhostBallTest, IsTranslucentAndNoHelperBallColour) {
  PlayReference(1);
  LoadNamed(SceneNames::Level(1));
  Frames(1);
  ASSERT_TRUE(Controller().RunKeeper().Ghost().IsAttached());
  auto* renderer = Controller().RunKeeper().Ghost().Object()->GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(renderer);
  EXPECT_EQ(renderer->Material, engine::MaterialKind::Translucent);
  EXPECT_LT(renderer->Colour.a, 0.6f);
  EXPECT_GT(renderer->Colour.g, renderer->Colour.r) << "a cool white, not the helper balls' lavender";
}

TEST_F(GhostBallTest, TheOptionOffShowsNoGhost) {
  PlayReference(1);
  AppSettings::SetGhost(false);
  LoadNamed(SceneNames::Level(1));
  Frames(1);
  EXPECT_FALSE(Controller().RunKeeper().Ghost().IsAttached());
  EXPECT_FALSE(CurrentScene().Find(GhostBall::PrefabName));
  EXPECT_EQ(engine::Preferences::GetInt("Ghost", -1), 0) << "a key of its own";
}

// A ghost never presses a button or enters a portal: playing beside one changes nothing the player's
// run does.
TEST_F(GhostBallTest, ARunBesideItsGhostTracesAsWithout) {
  PlayReference(12);
  auto withoutGhost = TraceLines("body").size();
  auto eventsWithout = TraceLines("portal-entered").size() + TraceLines("button-hit").size();
  PlayReference(12);
  ASSERT_TRUE(Controller().RunKeeper().Ghost().IsAttached());
  EXPECT_EQ(TraceLines("body").size(), withoutGhost);
  EXPECT_EQ(TraceLines("portal-entered").size() + TraceLines("button-hit").size(), eventsWithout);
}

// The ghost plays the winning run through the level's buttons, portals and helper while the
// player's ball, launched feebly the other way, stays apart from it: with the ghost or without,
// every body moves the same to the bit and no button, portal, sensor or goal reports anything
// more. A ghost with a collider, a trigger or a body would show here.
TEST_F(GhostBallTest, NeverTouchesAnythingThePlayerDoesNot) {
  constexpr int Level = 41;  // a helper ball, buttons, portals to other sides
  PlayReference(Level);
  auto run = BestRunStore::Find(Level);
  ASSERT_TRUE(run);

  struct Played {
    std::vector<nlohmann::json> bodies;
    std::vector<nlohmann::json> events;
    long ghostPoses = 0;
  };
  auto play = [&](bool ghostOn) {
    AppSettings::SetGhost(ghostOn);
    engine::PhysicsWorld::ResetGravity();
    engine::Trace::ClearCaptured();
    LoadNamed(SceneNames::Level(Level));
    std::vector<std::string> names;
    for (auto* body : CurrentScene().FindAll<engine::RigidBody>(true)) names.push_back(body->Object().Name());
    engine::Trace::TraceBodies(names);
    long first = Engine().FrameCount();
    UseReplayText(nlohmann::json{
        {"events", {{{"frame", first + 30}, {"swipe", {{"from", {500, 700}}, {"to", {540, 700}}, {"frames", 12}}}}}}}
                      .dump());
    Played played;
    for (size_t frame = 0; frame < run->Poses.size() + 60; ++frame) {
      Frames(1);
      played.ghostPoses = std::max(played.ghostPoses, Controller().RunKeeper().Ghost().PoseShown() + 1);
    }
    engine::Trace::TraceBodies({});
    for (auto line : engine::Trace::Lines()) {
      std::string event = line.value("event", "");
      line.erase("frame");
      line.erase("step");
      if (event == "body") {
        played.bodies.push_back(line);
      } else if (event != "sound" && event != "level-start" && event != "scene" &&
                 line.value("object", "") != GhostBall::PrefabName) {
        played.events.push_back(line);
      }
    }
    return played;
  };
  Played without = play(false);
  Played with = play(true);
  EXPECT_EQ(without.ghostPoses, 0);
  ASSERT_EQ(with.ghostPoses, static_cast<long>(run->Poses.size())) << "the ghost played the whole run";
  ASSERT_FALSE(without.bodies.empty());
  ASSERT_EQ(with.bodies.size(), without.bodies.size());
  for (size_t i = 0; i < with.bodies.size(); ++i) ASSERT_EQ(with.bodies[i], without.bodies[i]) << "body line " << i;
  EXPECT_EQ(with.events, without.events);
}
