#include "platform/render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>

namespace engine {
namespace {

constexpr const char* FontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr long FramesKeptUnused = 180;

}  // namespace

TextCache::~TextCache() {
  for (auto& [key, entry] : _textures) glDeleteTextures(1, &entry.texture.id);
  for (auto& [key, font] : _fonts) TTF_CloseFont(font);
  if (_open) TTF_Quit();
}

bool TextCache::Open(std::string& error) {
  _regularPath = std::string(FontFolder) + "DejaVuSans.ttf";
  _boldPath = std::string(FontFolder) + "DejaVuSans-Bold.ttf";
  if (!std::filesystem::exists(_regularPath) || !std::filesystem::exists(_boldPath)) {
    error = "the DejaVu Sans fonts are missing from " + std::string(FontFolder) + " (package fonts-dejavu-core)";
    return false;
  }
  if (TTF_Init() != 0) {
    error = std::string("SDL_ttf: ") + TTF_GetError();
    return false;
  }
  _open = true;
  return true;
}

TTF_Font* TextCache::Font(int pixelSize, bool bold) {
  auto key = std::make_pair(pixelSize, bold);
  if (auto found = _fonts.find(key); found != _fonts.end()) return found->second;
  TTF_Font* font = TTF_OpenFont((bold ? _boldPath : _regularPath).c_str(), pixelSize);
  _fonts[key] = font;
  return font;
}

const TextCache::Texture* TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                                         TextAlignment alignment) {
  if (!_open || text.empty() || pixelSize <= 0) return nullptr;
  Key key{text, pixelSize, bold, wrapWidth, static_cast<int>(alignment)};
  if (auto found = _textures.find(key); found != _textures.end()) {
    found->second.lastUsed = _frame;
    return &found->second.texture;
  }
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return nullptr;
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* rendered = nullptr;
  if (wrapWidth > 0) {
    TTF_SetFontWrappedAlign(font, alignment == TextAlignment::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : alignment == TextAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                      : TTF_WRAPPED_ALIGN_CENTER);
    rendered = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth));
  } else {
    rendered = TTF_RenderUTF8_Blended(font, text.c_str(), white);
  }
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
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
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
    if (_frame - it->second.lastUsed > FramesKeptUnused) {
      glDeleteTextures(1, &it->second.texture.id);
      it = _textures.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
