#pragma once
#include "platform/physics/collision.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"

#include <limits>
#include <memory>
#include <optional>

namespace engine {

struct BodyState;

// A dynamic or kinematic body on Bullet, built from the colliders on its object and below it.
//
// It reports the simulated pose; its object's transform shows the pose interpolated between the
// last two physics steps (smooth at any frame rate). A teleport (SetPosition, a move of a dynamic
// body) shows at once, not smeared. Move requests and forces take effect at the next physics step.
class RigidBody : public Component {
 public:
  RigidBody();
  ~RigidBody() override;

  // Designer-set.
  float Mass = 1.0f;
  bool IsKinematic = false;
  bool UseGravity = true;
  float Drag = 0.0f;          // linear damping, 1/s
  float AngularDrag = 0.05f;  // angular damping, 1/s
  int InitialConstraints = Constraints::None;
  // Sweeps small fast bodies so they do not tunnel through thin walls.
  bool ContinuousCollision = false;
  // Radians per second; infinity lifts the cap.
  float MaxAngularVelocity = 7.0f;

  void Reflect(FieldBinder& f) override;
  void Awake() override { _constraints = InitialConstraints; }
  void OnEnable() override;
  void OnDisable() override;

  Vec3 Position() const;
  Quat Rotation() const;
  // Teleports, keeping velocities.
  void SetPosition(Vec3 position);
  void SetRotation(Quat rotation);
  Vec3 Velocity() const;
  void SetVelocity(Vec3 velocity);
  // Radians per second, world axes.
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(Vec3 velocity);

  float GetMass() const { return Mass; }
  void SetMass(float mass);
  int GetConstraints() const { return _constraints; }
  // Position freezes hold world axes; rotation freezes hold the body's own axes, so a ball turned
  // 270 degrees about y with flags 50 still rolls about its own z axis (world x).
  void SetConstraints(int flags);
  void SetMaxAngularVelocity(float radiansPerSecond) { MaxAngularVelocity = radiansPerSecond; }
  bool DetectCollisions() const { return _detectCollisions; }
  void SetDetectCollisions(bool on);

  // Carried out at the next physics step: a kinematic body travels there over the step (pushing
  // what it meets at the matching speed); a dynamic body is placed there.
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

  // The engine's side.
  BodyState& State() { return *_state; }
  void RebuildShape();

 private:
  std::unique_ptr<BodyState> _state;
  int _constraints = Constraints::None;
  bool _detectCollisions = true;
};

}  // namespace engine
