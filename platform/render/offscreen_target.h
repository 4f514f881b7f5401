#pragma once
#include <GLES3/gl3.h>

namespace engine {

// A colour texture of 8 bits a channel to draw into and then read pixel for pixel, kept between
// frames: what does not change from frame to frame is shaded into one once and copied from it,
// which a software renderer (and a phone's fill rate) does far faster than shading it again.
class OffscreenTarget {
 public:
  static constexpr struct WithDepthTag {
  } WithDepth{};
  OffscreenTarget() = default;
  // With a depth buffer beside the colour, for a whole 3D view drawn into it.
  explicit OffscreenTarget(WithDepthTag) : _withDepth(true) {}
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;
  ~OffscreenTarget();

  // Makes the target this size, keeping it when it already is; false when the driver gives none
  // (the caller then draws directly, as if there were no target). `resized` tells whether the
  // pixels were lost.
  bool Resize(int width, int height, bool& resized);
  void BindForDrawing() const { glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer); }
  GLuint Texture() const { return _texture; }

 private:
  void Release();

  GLuint _framebuffer = 0;
  GLuint _texture = 0;
  GLuint _depth = 0;
  bool _withDepth = false;
  int _width = 0, _height = 0;
  bool _failed = false;
};

}  // namespace engine
