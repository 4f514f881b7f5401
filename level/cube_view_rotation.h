#pragma once
#include "core/cube_side.h"
#include "platform/render/camera.h"
#include "platform/scene/math.h"

#include <optional>

namespace engine {
class Transform;
}  // namespace engine

// The view around the level cube: the turn from one side to another with the light that turns
// with it, the camera's glide back to the ball, and the follow pose from which the camera watches
// the ball on the current side. It moves the camera's and the light's transforms and keeps the
// state between frames; the level controller calls it in its frame tick with the frame's elapsed
// time (seconds) and the ball's position. Angles are Euler degrees, positions world units.
class CubeViewRotation {
 public:
  static constexpr float CameraReferenceYPos = 12.5f;  // reference height of the follow pose
  static constexpr float LightLerpTime = 0.4f;         // seconds the light takes per side turned
  static constexpr float MaxRotateSpeed = 250.0f;      // degrees per second
  static constexpr float StartLightAngle = 335.0f;     // the light's yaw at level start
  // The camera circles the cube's vertical axis this far out (21.5 from the face it frames).
  static constexpr float OrbitRadius = 27.5f;
  // A window wider than tall frames the whole face, floor (y 0) to ceiling (y 22) with a margin,
  // unpitched and this much further out; the camera still follows the ball sideways, and the
  // field of view is the camera's landscape minimum. It stands a little above the face's middle
  // (y 11), so the banner's band at the window's top after a death stays clear of the face.
  static constexpr float WideExtraDistance = 4.5f;
  static constexpr float WideCameraHeight = 12.0f;

  // The camera it turns and the light (none: no light to turn) with its pitch on every turn, for
  // the scene's life. Starts on the front side with the light's yaw at StartLightAngle.
  void Attach(engine::Transform& camera, engine::Transform* light, float lightAngleX);

  // The camera's yaw looking at a side: Front 0, Left 90, Back 180, Right 270.
  static float GetSideAngle(CubeSide side);
  // 2 between opposite sides, otherwise 1.
  static float GetRotationSideCount(CubeSide from, CubeSide to);
  // (LightAngleX, yaw, 0) after a turn: the yaw plus 90 per side for a left turn, minus for a right.
  engine::Vec3 GetNextSideLightRotation(float currentLightAngle, bool isLeftRotation, bool isRightRotation,
                                        float sideCount) const;

  // Starts a turn to `side` with its light animation; nothing when `side` is shown (that only ends
  // a requested reset turn with a glide). Asked for while a turn runs, it waits until that turn has
  // arrived (the last one asked for wins), also when the running turn is a restart's: a journey
  // entered while the view turns back to the front still gets its turn, and its exit.
  void RotateTo(CubeSide side);
  // A restart's turn back to the front, gliding to the ball once there. Asked for while a turn
  // runs, that turn ends on its own side first and the view then goes on to the front; a turn
  // waiting to start is dropped (the restart called back the journey that asked for it).
  void RotateToFrontForReset();

  // One frame of each animation. UpdateRotation says whether a turn other than a reset turn
  // arrived in this frame (the moment a portal hands the ball to its exit).
  bool UpdateRotation(float dt);
  void UpdateLight(float dt);
  void StartAnimateCameraToBall();
  void UpdateCameraToBall(float dt, engine::Vec3 ballPosition);

  // Reduce motion: a turn is shown as a cross-fade from the side left to the side reached, not a
  // spin. The camera's object turns exactly as without it (every arrival, and so a portal's
  // journey and the score, keeps its frame); only what `lens` draws differs.
  void SetReduceMotion(bool on, engine::Camera* lens);
  bool ReduceMotion() const { return _reduceMotion; }
  // Hands the lens this frame's view; call it after the frame's turn, light and glide.
  void ShowView();

  // A window wider than tall: the follow pose frames the whole face (see WideExtraDistance).
  // Portrait windows keep the pose that follows the ball up and down.
  void SetWideWindow(bool wide) { _isWideWindow = wide; }
  bool IsWideWindow() const { return _isWideWindow; }
  // World units from the camera at its follow pose to the face it frames.
  float FramedFaceDistance() const;

  // The follow pose for the current side.
  engine::Vec3 GetAngleForCameraToBall(engine::Vec3 ballPosition) const;
  engine::Vec3 GetPositionForCameraToBall(engine::Vec3 ballPosition) const;
  void PlaceCameraAtFollowPose(engine::Vec3 ballPosition);

  CubeSide CurrentCubeSide() const { return _currentCubeSide; }
  bool IsRotating() const { return _isRotatingLeft || _isRotatingRight; }
  bool IsRotatingLeft() const { return _isRotatingLeft; }
  bool IsRotatingRight() const { return _isRotatingRight; }
  bool IsAnimatingLight() const { return _isAnimatingLight; }
  bool IsAnimatingCameraToBall() const { return _isAnimatingCameraToBall; }
  // The light's yaw after the last turn started, never wrapped into 0..360.
  float CurrentLightAngle() const { return _currentLightAngle; }
  // Seconds the running (or last) light animation lasts.
  float LightLerpDuration() const { return _lightLerpTime; }

 private:
  bool HasArrived(float yaw) const;
  bool FinishTurn(float yaw);
  bool StartWaitingTurn(bool arrived);

  using Pose = engine::Camera::Pose;
  Pose CameraPose() const;
  // Degrees about the cube's axis between where the camera stands and what a player with reduce
  // motion sees: what the last turn went past its side, fading out with the glide to the ball.
  float ShownCorrection() const;

  engine::Transform* _camera = nullptr;
  bool _isWideWindow = false;
  engine::Transform* _light = nullptr;
  float _lightAngleX = 32.0f;  // degrees

  // Camera glide.
  engine::Vec3 _animateCameraToBallStartAngle{0.0f};
  engine::Vec3 _animateCameraToBallEndAngle{0.0f};
  engine::Vec3 _animateCameraToBallStartPosition{0.0f};
  engine::Vec3 _animateCameraToBallEndPosition{0.0f};
  float _currentAnimateCameraToBallLerpTime = 0.0f;  // seconds
  bool _isAnimatingCameraToBall = false;

  // View turn.
  bool _isRotatingToReset = false;
  bool _isRotatingRight = false;
  bool _isRotatingLeft = false;
  float _currentRotateSpeed = 0.0f;  // degrees per second
  CubeSide _currentCubeSide = CubeSide::Front;
  CubeSide _nextCubeSide = CubeSide::Front;
  float _endAngle = 0.0f;
  float _startAngle = 0.0f;
  // A restart asked for while a turn ran: turn to the front once that turn has ended.
  bool _isResetTurnPending = false;
  // A turn asked for while another ran: it starts once that one has ended.
  std::optional<CubeSide> _waitingSide;
  float _turnTravel = 0.0f;  // degrees turned so far
  float _turnTotal = 0.0f;   // degrees between the two sides' angles
  float _turnSign = 1.0f;    // +1 a left turn (yaw grows), -1 a right one

  // Reduce motion.
  bool _reduceMotion = false;
  engine::Camera* _lens = nullptr;
  Pose _fadeFrom;
  Pose _fadeTo;
  float _correctionAtTurnStart = 0.0f;  // degrees
  float _shownCorrection = 0.0f;        // degrees

  // Light animation.
  float _currentLightAngle = StartLightAngle;
  bool _isAnimatingLight = false;
  engine::Vec3 _startLightRotation{0.0f};
  engine::Vec3 _endLightRotation{0.0f};
  float _currentLightLerpTime = 0.0f;  // seconds
  float _lightLerpTime = 0.0f;         // seconds
};
