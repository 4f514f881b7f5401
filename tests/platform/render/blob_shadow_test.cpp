/*
 * Checks where a shadow is cast, how strong it is and when it is shown. The placement tests load
 * one scene of box colliders and a frozen ball, step two frames and then ask Place() for a point,
 * a normal and an opacity, or nothing when no surface is in reach. The last test needs no physics
 * and asks only IsShown(). Changes made after the frames must count at the next call, since no
 * frame runs in between.
 */
#include "platform/render/blob_shadow.h"

#include "platform/physics/physics_world.h"
#include "platform/render/mesh_renderer.h"
#include "tests/support/engine_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using engine::BlobShadow;
using engine::Vec3;

// A floor slab with its top at y = 0, a wall at x = 6 and a ball resting in the air above the
// floor (frozen), with the shadow object 1.5 units above the ball as the game keeps it.
nlohmann::json ShadowScene(float ballHeight) {
  return {{"objects",
           {{{"name", "Floor"},
             {"position", {0, -0.5, 0}},
             {"scale", {12, 1, 4}},
             {"components", {{"BoxCollider", nlohmann::json::object()}}}},
            {{"name", "Wall"},
             {"position", {6.5, 5, 0}},
             {"scale", {1, 12, 4}},
             {"components", {{"BoxCollider", nlohmann::json::object()}}}},
            {{"name", "Ball"},
             {"position", {1, ballHeight, 0}},
             {"components",
              {{"RigidBody", {{"Mass", 1}, {"Constraints", 126}, {"UseGravity", false}}},
               {"SphereCollider", {{"Radius", 0.5}}}}}},
            {{"name", "Shadow"},
             {"position", {1, ballHeight + 1.5, 0}},
             {"components", {{"BlobShadow", {{"Radius", 0.5}, {"MaxDistance", 12}, {"Opacity", 0.4}}}}}}}}};
}

class BlobShadowTest : public EngineFixture {};

TEST_F(BlobShadowTest, LiesOnTheFloorBelowTheBallNotOnTheBall) {
  Load(ShadowScene(0.5f));
  Frames(2);
  // The cast starts at y = 2 and the ball's top is at y = 1, right below it, so a result of y = 0
  // means the ball was passed over.
  auto placement = Get<BlobShadow>("Shadow").Place();
  ASSERT_TRUE(placement.has_value());
  EXPECT_NEAR(placement->Point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(placement->Point.x, 1.0f, 1e-3f);
  EXPECT_NEAR(placement->Normal.y, 1.0f, 1e-3f);
}

TEST_F(BlobShadowTest, FadesWithHeight) {
  Load(ShadowScene(0.5f));
  Frames(2);
  float low = Get<BlobShadow>("Shadow").Place()->Opacity;
  // Only the shadow is lifted, from 2 to 8 above the floor. Both heights are within the
  // MaxDistance of 12, so Place() can be dereferenced unchecked; 20 is out of reach and gives no
  // placement.
  Object("Shadow").GetTransform().SetPosition({1, 8, 0});
  float high = Get<BlobShadow>("Shadow").Place()->Opacity;
  EXPECT_GT(low, high);
  EXPECT_LE(low, 0.4f);
  Object("Shadow").GetTransform().SetPosition({1, 20, 0});
  EXPECT_FALSE(Get<BlobShadow>("Shadow").Place().has_value()) << "beyond MaxDistance";
}

TEST_F(BlobShadowTest, FollowsGravityOntoTheWall) {
  Load(ShadowScene(3.0f));
  Frames(2);
  // Down is now +x: from (1, 4.5, 0) the wall's near face at x = 6 is 5 units away, and its normal
  // points back at the shadow.
  engine::PhysicsWorld::SetGravity({9.81f, 0, 0});
  auto placement = Get<BlobShadow>("Shadow").Place();
  ASSERT_TRUE(placement.has_value());
  EXPECT_NEAR(placement->Point.x, 6.0f, 1e-3f);
  EXPECT_NEAR(placement->Normal.x, -1.0f, 1e-3f);
}

TEST_F(BlobShadowTest, HidesWithTheRendererOfTheObjectItBelongsTo) {
  Load({{"objects",
         {{{"name", "Ball"},
           {"components", {{"MeshRenderer", {{"Mesh", "Sphere"}}}}},
           {"children", {{{"name", "Shadow"}, {"components", {{"BlobShadow", nlohmann::json::object()}}}}}}},
          {{"name", "Loose"}, {"components", {{"BlobShadow", nlohmann::json::object()}}}}}}});
  Frames(1);
  EXPECT_TRUE(Get<BlobShadow>("Shadow").IsShown());
  EXPECT_TRUE(Get<BlobShadow>("Loose").IsShown()) << "a shadow of no drawn object is shown";
  Get<engine::MeshRenderer>("Ball").Visible = false;  // as a portal hides the ball it takes in
  EXPECT_FALSE(Get<BlobShadow>("Shadow").IsShown());
}

}  // namespace
