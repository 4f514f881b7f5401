/*
 * Turns text into GL textures on demand and keeps them in a map keyed by everything that shapes
 * the pixels. Get stamps an entry with the current frame number, and EndFrame advances that number
 * and deletes entries whose stamp has grown too old.
 */
#include "platform/render/text_cache.h"

#include <SDL.h>

namespace engine {
namespace {

constexpr long FramesKeptUnused = 180;

}  // namespace

TextCache::~TextCache() {
  for (auto& [key, entry] : _textures) glDeleteTextures(1, &entry.texture.id);
}

bool TextCache::Open(std::string& error) { return _fonts.Open(error); }

// The pointer stays valid until EndFrame drops the entry, since map nodes do not move when others
// are added. A failed render is not remembered, so the next call tries again.
const TextCache::Texture* TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                                         TextAlignment alignment) {
  if (!_fonts.IsOpen() || text.empty() || pixelSize <= 0) return nullptr;
  Key key{text, pixelSize, bold, wrapWidth, static_cast<int>(alignment)};
  if (auto found = _textures.find(key); found != _textures.end()) {
    found->second.lastUsed = _frame;
    return &found->second.texture;
  }
  SDL_Surface* rendered = _fonts.Render(text, pixelSize, bold, wrapWidth, alignment);
  if (!rendered) return nullptr;
  // Bytes R, G, B, A in memory, as GL_RGBA reads them.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return nullptr;

  Entry entry;
  entry.lastUsed = _frame;
  entry.texture.width = rgba->w;
  entry.texture.height = rgba->h;
  glGenTextures(1, &entry.texture.id);
  glBindTexture(GL_TEXTURE_2D, entry.texture.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // GL counts a row in pixels and SDL's pitch is in bytes: a pitch of 128 gives 32, even if the
  // text is 30 wide.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // Only level 0 is uploaded, and GL's default minifying filter would need mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  SDL_FreeSurface(rgba);
  auto [inserted, ok] = _textures.emplace(std::move(key), entry);
  return &inserted->second.texture;
}

void TextCache::EndFrame() {
  ++_frame;
  for (auto it = _textures.begin(); it != _textures.end();) {
    // An entry last used at frame 10 survives frame 190 and goes at 191.
    if (_frame - it->second.lastUsed > FramesKeptUnused) {
      glDeleteTextures(1, &it->second.texture.id);
      it = _textures.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
