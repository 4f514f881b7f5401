/*
 * Creates and replaces a framebuffer with a colour texture and, on request, a depth buffer. Resize
 * does the work: a matching size keeps the pixels, another size releases everything and allocates
 * anew, and a framebuffer the driver refuses turns the target off for good.
 */
#include "platform/render/offscreen_target.h"

#include "platform/system/log.h"

#include <string>

namespace engine {

OffscreenTarget::~OffscreenTarget() { Release(); }

void OffscreenTarget::Release() {
  if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
  if (_texture) glDeleteTextures(1, &_texture);
  if (_depth) glDeleteRenderbuffers(1, &_depth);
  // Zeroed names let Release run again and make the next Resize allocate.
  _framebuffer = _texture = _depth = 0;
  _width = _height = 0;
}

bool OffscreenTarget::Resize(int width, int height, bool& resized) {
  resized = false;
  if (_failed || width <= 0 || height <= 0) return false;
  if (_framebuffer && width == _width && height == _height) return true;
  Release();
  // Set before allocating, since the old pixels are already gone even if that fails.
  resized = true;
  GLint drawing = 0;
  // Read after Release: had the deleted framebuffer been bound, GL would now report 0, which can
  // still be bound again below.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawing);
  glGenTextures(1, &_texture);
  glBindTexture(GL_TEXTURE_2D, _texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &_framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture, 0);
  if (_withDepth) {
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
  }
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawing));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Info("no offscreen target (framebuffer status " + std::to_string(status) + "): layers are drawn every frame");
    Release();
    // Later calls return false at once instead of trying and logging again.
    _failed = true;
    return false;
  }
  _width = width;
  _height = height;
  return true;
}

}  // namespace engine
