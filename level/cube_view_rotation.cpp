#include "level/cube_view_rotation.h"

#include "platform/render/camera.h"
#include "platform/scene/transform.h"
#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using engine::Vec3;

namespace {

// The camera circles the cube's vertical axis at OrbitRadius.
const Vec3 CubeAxisPoint = CubeSideGeometry::AxisPoint();
constexpr float TurnAcceleration = 800.0f;  // degrees per second squared
// A turn has arrived only once it is this far, in degrees, from the side it left.
constexpr float ArrivalMinimumTravel = 45.0f;
// Seconds of a camera glide: f = time x this.
constexpr float GlideRate = 2.0f;

const char* SideName(CubeSide side) {
  const auto* geometry = CubeSideGeometry::Find(side);
  return geometry ? geometry->Name() : "?";
}

Vec3 Lerp(Vec3 from, Vec3 to, float f) { return from + (to - from) * std::clamp(f, 0.0f, 1.0f); }

// The old side's view stays whole over the first part of a turn and the new side's over the
// last, so the fade itself is quick: fractions of the turn's angle.
constexpr float CrossFadeBegin = 0.2f;
constexpr float CrossFadeEnd = 0.8f;

// A pose turned about the cube's vertical axis, as Transform::RotateAround turns the camera.
engine::Camera::Pose TurnedAboutAxis(const engine::Camera::Pose& pose, float degrees) {
  engine::Quat turn = glm::angleAxis(glm::radians(degrees), Vec3(0.0f, 1.0f, 0.0f));
  return {CubeAxisPoint + turn * (pose.Position - CubeAxisPoint), glm::normalize(turn * pose.Rotation)};
}

}  // namespace

void CubeViewRotation::Attach(engine::Transform& camera, engine::Transform* light, float lightAngleX) {
  _camera = &camera;
  _light = light;
  _lightAngleX = lightAngleX;
  _currentCubeSide = CubeSide::Front;
  _currentLightAngle = StartLightAngle;
}

float CubeViewRotation::GetSideAngle(CubeSide side) {
  const auto* geometry = CubeSideGeometry::Find(side);
  return geometry ? geometry->CameraYaw : 0.0f;
}

float CubeViewRotation::GetRotationSideCount(CubeSide from, CubeSide to) {
  bool frontBack =
      (from == CubeSide::Front && to == CubeSide::Back) || (from == CubeSide::Back && to == CubeSide::Front);
  bool leftRight =
      (from == CubeSide::Left && to == CubeSide::Right) || (from == CubeSide::Right && to == CubeSide::Left);
  return frontBack || leftRight ? 2.0f : 1.0f;
}

Vec3 CubeViewRotation::GetNextSideLightRotation(float currentLightAngle, bool isLeftRotation, bool isRightRotation,
                                                float sideCount) const {
  float yaw = currentLightAngle;
  if (isLeftRotation) yaw += 90.0f * sideCount;
  if (isRightRotation) yaw -= 90.0f * sideCount;
  return {_lightAngleX, yaw, 0.0f};
}

// ---- View turn ---------------------------------------------------------------------------------

void CubeViewRotation::RotateTo(CubeSide side) {
  if (IsRotating()) {
    _waitingSide = side;
    return;
  }
  if (side == _currentCubeSide) {
    if (_isRotatingToReset) {
      _isRotatingToReset = false;
      StartAnimateCameraToBall();
    }
    return;
  }
  _startAngle = GetSideAngle(_currentCubeSide);
  _nextCubeSide = side;
  _endAngle = GetSideAngle(side);
  _currentRotateSpeed = 0.0f;

  // Neighbours the short way; the opposite side always by a right turn over two sides.
  int steps = (static_cast<int>(side) - static_cast<int>(_currentCubeSide) + 4) % 4;  // right turns
  bool left = steps == 3;
  _isRotatingLeft = left;
  _isRotatingRight = !left;
  float sideCount = GetRotationSideCount(_currentCubeSide, side);

  _startLightRotation = Vec3(_lightAngleX, _currentLightAngle, 0.0f);
  _endLightRotation = GetNextSideLightRotation(_currentLightAngle, _isRotatingLeft, _isRotatingRight, sideCount);
  _currentLightLerpTime = 0.0f;
  _isAnimatingLight = true;
  _currentLightAngle = _endLightRotation.y;
  _lightLerpTime = sideCount * LightLerpTime;
  _turnTravel = 0.0f;
  _turnTotal = 90.0f * sideCount;
  _turnSign = left ? 1.0f : -1.0f;
  if (_reduceMotion) {
    // From what the player sees now to the new side seen from the same height.
    _correctionAtTurnStart = ShownCorrection();
    _fadeFrom = TurnedAboutAxis(CameraPose(), _correctionAtTurnStart);
    _fadeTo = TurnedAboutAxis(_fadeFrom, _turnSign * _turnTotal);
  }
  engine::Trace::Emit("view-turn", {{"from", SideName(_currentCubeSide)},
                                    {"to", SideName(side)},
                                    {"direction", left ? "left" : "right"},
                                    {"sides", sideCount}});
}

void CubeViewRotation::RotateToFrontForReset() {
  _isRotatingToReset = true;
  _waitingSide.reset();
  if (IsRotating()) {
    _isResetTurnPending = true;
    return;
  }
  RotateTo(CubeSide::Front);
}

bool CubeViewRotation::UpdateRotation(float dt) {
  // The speed ramps up before the step, so even a turn's first frame moves.
  _currentRotateSpeed = std::min(_currentRotateSpeed + TurnAcceleration * dt, MaxRotateSpeed);
  if (_isRotatingRight) {
    _camera->RotateAround(CubeAxisPoint, Vec3(0.0f, 1.0f, 0.0f), -_currentRotateSpeed * dt);
  } else if (_isRotatingLeft) {
    _camera->RotateAround(CubeAxisPoint, Vec3(0.0f, 1.0f, 0.0f), _currentRotateSpeed * dt);
  } else {
    return false;
  }
  _turnTravel += _currentRotateSpeed * dt;
  float yaw = _camera->EulerAngles().y;
  if (!HasArrived(yaw)) return false;
  return FinishTurn(yaw);
}

// The camera's yaw `a` read back in [0, 360), tested against the target side's angle with the
// wrap past 0 and 360 taken into account.
bool CubeViewRotation::HasArrived(float a) const {
  if (_isRotatingRight) {
    if (_startAngle == 90.0f && _endAngle == 270.0f) return a > 135.0f && a <= 270.0f;
    if (_endAngle == 0.0f && a > 315.0f) a = 0.0f;
    return a <= _endAngle && std::fabs(_startAngle - a) > ArrivalMinimumTravel;
  }
  float target = _endAngle == 0.0f ? 360.0f : _endAngle;
  if (_endAngle == 0.0f && a >= 0.0f && a < 45.0f) a += 360.0f;
  if (a > 315.0f && target == 90.0f) a = 0.0f;
  return a >= target && std::fabs(_startAngle - a) > ArrivalMinimumTravel;
}

// The camera stays where the last step put it; nothing snaps it onto the side angle.
bool CubeViewRotation::FinishTurn(float yaw) {
  _isRotatingLeft = false;
  _isRotatingRight = false;
  _currentCubeSide = _nextCubeSide;
  // What the camera went past the side's angle, kept out of sight until the glide takes it away.
  _shownCorrection = _correctionAtTurnStart + _turnSign * (_turnTotal - _turnTravel);
  engine::Trace::Emit("view-turn-arrived", {{"side", SideName(_currentCubeSide)}, {"yaw", yaw}});
  if (_waitingSide) return StartWaitingTurn(!_isRotatingToReset);
  if (!_isRotatingToReset) return true;
  if (_isResetTurnPending) {
    // The restart came while this turn ran: go on to the front side (or glide, if already there).
    _isResetTurnPending = false;
    RotateTo(CubeSide::Front);
    return false;
  }
  _isRotatingToReset = false;
  StartAnimateCameraToBall();
  return false;
}

// The turn asked for while the arrived one ran. A restart's turn gives way to it, glide and all:
// the journey that asked for it came after the restart. One to the side the view has just
// reached has arrived with it.
bool CubeViewRotation::StartWaitingTurn(bool arrived) {
  CubeSide side = *_waitingSide;
  _waitingSide.reset();
  _isRotatingToReset = false;
  _isResetTurnPending = false;
  if (side == _currentCubeSide) return true;
  RotateTo(side);
  return arrived;
}

// ---- Light -------------------------------------------------------------------------------------

void CubeViewRotation::UpdateLight(float dt) {
  if (!_isAnimatingLight) return;
  _currentLightLerpTime += dt;
  float f = _currentLightLerpTime / _lightLerpTime;
  if (f >= 1.0f) {
    _isAnimatingLight = false;
    _currentLightLerpTime = 0.0f;
    f = 1.0f;
  }
  // Numerically, never by the shorter arc: the yaw is not wrapped.
  if (_light) _light->SetEulerAngles(Lerp(_startLightRotation, _endLightRotation, f));
}

// ---- Camera glide and follow pose --------------------------------------------------------------

void CubeViewRotation::StartAnimateCameraToBall() {
  _shownCorrection = ShownCorrection();
  _animateCameraToBallStartPosition = _camera->Position();
  Vec3 angles = _camera->EulerAngles();
  // A front camera read back just below 360 glides from a small negative yaw.
  if (angles.y > 345.0f) angles.y -= 360.0f;
  _animateCameraToBallStartAngle = angles;
  _currentAnimateCameraToBallLerpTime = 0.0f;
  _isAnimatingCameraToBall = true;
}

void CubeViewRotation::UpdateCameraToBall(float dt, Vec3 ballPosition) {
  if (!_isAnimatingCameraToBall) return;
  // The target moves with the ball.
  _animateCameraToBallEndPosition = GetPositionForCameraToBall(ballPosition);
  _animateCameraToBallEndAngle = GetAngleForCameraToBall(ballPosition);
  _currentAnimateCameraToBallLerpTime += dt;
  float f = GlideRate * _currentAnimateCameraToBallLerpTime;
  if (f > 1.0f) {
    // The frame tick puts the camera at the follow pose this very frame.
    _isAnimatingCameraToBall = false;
    _currentAnimateCameraToBallLerpTime = 0.0f;
    _shownCorrection = 0.0f;
    return;
  }
  _camera->SetEulerAngles(Lerp(_animateCameraToBallStartAngle, _animateCameraToBallEndAngle, f));
  _camera->SetPosition(Lerp(_animateCameraToBallStartPosition, _animateCameraToBallEndPosition, f));
}

float CubeViewRotation::FramedFaceDistance() const {
  float faceOffset = CubeAxisPoint.z;  // each face stands 6 from the axis
  return OrbitRadius - faceOffset + (_isWideWindow ? WideExtraDistance : 0.0f);
}

// The camera pitches by by / 2.5 degrees (none in a wide window) and yaws toward the ball by one
// degree per world unit of its offset from the cube's axis toward the side's right edge.
Vec3 CubeViewRotation::GetAngleForCameraToBall(Vec3 b) const {
  const auto* side = CubeSideGeometry::Find(_currentCubeSide);
  if (!side) return Vec3(0.0f);
  float pitch = _isWideWindow ? 0.0f : b.y / 2.5f;
  int across = side->AcrossAxis;
  float offset = side->RightSense * (b[across] - CubeAxisPoint[across]);
  return {pitch, side->CameraYaw + offset, 0.0f};
}

// Outside its side at OrbitRadius from the cube's axis (further in a wide window), shifted along
// the side by -0.4 of the ball's offset from the axis, at a height of 0.7 Y + 0.3 by (the face's
// middle in a wide window).
Vec3 CubeViewRotation::GetPositionForCameraToBall(Vec3 b) const {
  const auto* side = CubeSideGeometry::Find(_currentCubeSide);
  if (!side) return Vec3(0.0f);
  const float Y = CameraReferenceYPos;
  float height = _isWideWindow ? WideCameraHeight : Y + (Y - b.y) * -0.3f;
  float radius = OrbitRadius + (_isWideWindow ? WideExtraDistance : 0.0f);
  Vec3 position(0.0f, height, 0.0f);
  int across = side->AcrossAxis, plane = side->PlaneAxis;
  position[across] = (b[across] - CubeAxisPoint[across]) * -0.4f + CubeAxisPoint[across];
  position[plane] = CubeAxisPoint[plane] + side->OutwardSense * radius;
  return position;
}

void CubeViewRotation::PlaceCameraAtFollowPose(Vec3 ballPosition) {
  _shownCorrection = 0.0f;
  _camera->SetEulerAngles(GetAngleForCameraToBall(ballPosition));
  _camera->SetPosition(GetPositionForCameraToBall(ballPosition));
}

// ---- Reduce motion -----------------------------------------------------------------------------

void CubeViewRotation::SetReduceMotion(bool on, engine::Camera* lens) {
  _reduceMotion = on;
  _lens = lens;
}

CubeViewRotation::Pose CubeViewRotation::CameraPose() const { return {_camera->Position(), _camera->Rotation()}; }

float CubeViewRotation::ShownCorrection() const {
  if (!_isAnimatingCameraToBall) return _shownCorrection;
  float f = std::clamp(GlideRate * _currentAnimateCameraToBallLerpTime, 0.0f, 1.0f);
  return _shownCorrection * (1.0f - f);
}

void CubeViewRotation::ShowView() {
  if (!_lens) return;
  _lens->CrossFadePose.reset();
  _lens->CrossFadeWeight = 0.0f;
  _lens->ShownPose.reset();
  if (!_reduceMotion) return;
  if (IsRotating()) {
    float p = std::clamp((_turnTravel / _turnTotal - CrossFadeBegin) / (CrossFadeEnd - CrossFadeBegin), 0.0f, 1.0f);
    float towardNewSide = p * p * (3.0f - 2.0f * p);
    _lens->ShownPose = _fadeTo;
    _lens->CrossFadePose = _fadeFrom;
    _lens->CrossFadeWeight = 1.0f - towardNewSide;
    return;
  }
  float correction = ShownCorrection();
  if (correction == 0.0f) return;
  _lens->ShownPose = TurnedAboutAxis(CameraPose(), correction);
}
