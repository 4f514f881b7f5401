/*
 * Rasterises label text into SDL surfaces and works out each label's pixel size and wrap width.
 * Open must succeed before Render gives anything; fonts are then loaded on demand and cached by
 * size and weight until the destructor runs. MeasureLabel measures one unwrapped line first,
 * because SetLabel needs that width to decide on wrapping, and measures again only if the label
 * wraps.
 */
#include "platform/render/font_set.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>

namespace engine {
namespace {

constexpr const char* FontFolder = "/usr/share/fonts/truetype/dejavu/";

}  // namespace

FontSet::~FontSet() {
  // Fonts are closed before TTF_Quit shuts down the library they depend on.
  for (auto& [key, font] : _fonts) TTF_CloseFont(font);
  if (_open) TTF_Quit();
}

bool FontSet::Open(std::string& error) {
  if (_open) return true;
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
  // Set only after TTF_Init succeeds, so the destructor's TTF_Quit has a matching init and a
  // failed Open can be tried again.
  _open = true;
  return true;
}

TTF_Font* FontSet::Font(int pixelSize, bool bold) {
  auto key = std::make_pair(pixelSize, bold);
  if (auto found = _fonts.find(key); found != _fonts.end()) return found->second;
  TTF_Font* font = TTF_OpenFont((bold ? _boldPath : _regularPath).c_str(), pixelSize);
  // A failed open is cached as null too, so that size is not tried again.
  _fonts[key] = font;
  return font;
}

SDL_Surface* FontSet::Render(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                             TextAlignment alignment) {
  if (!_open || text.empty() || pixelSize <= 0) return nullptr;
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return nullptr;
  SDL_Color white{255, 255, 255, 255};
  if (wrapWidth <= 0) return TTF_RenderUTF8_Blended(font, text.c_str(), white);
  // Alignment is state of the cached font, shared by its labels, so it is set before each wrapped
  // render.
  TTF_SetFontWrappedAlign(font, alignment == TextAlignment::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                : alignment == TextAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                    : TTF_WRAPPED_ALIGN_CENTER);
  return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth));
}

bool FontSet::Measure(const std::string& text, int pixelSize, bool bold, int wrapWidth, TextAlignment alignment,
                      int& width, int& height) {
  SDL_Surface* surface = Render(text, pixelSize, bold, wrapWidth, alignment);
  // On failure width and height keep the caller's values.
  if (!surface) return false;
  width = surface->w;
  height = surface->h;
  SDL_FreeSurface(surface);
  return true;
}

LabelSetting SetLabel(const UiDrawCommand& label, float scale, int oneLineWidth) {
  LabelSetting setting;
  setting.PixelSize = static_cast<int>(std::lround(label.FontSize * scale));
  setting.AreaWidth = static_cast<int>(std::abs(label.Area.Size().x) * scale);
  bool multiLine = label.Text.find('\n') != std::string::npos;
  // For FontSize 20, a box 100 wide and scale 1.5, the font is 30 pixels and the area 150: a
  // 151-pixel line stays whole, a 152-pixel one wraps at 150.
  if ((multiLine || oneLineWidth > setting.AreaWidth + 1) && setting.AreaWidth > setting.PixelSize) {
    setting.WrapWidth = setting.AreaWidth;
  }
  return setting;
}

bool MeasureLabel(FontSet& fonts, const UiDrawCommand& label, float scale, int& width, int& height) {
  int pixelSize = static_cast<int>(std::lround(label.FontSize * scale));
  if (!fonts.Measure(label.Text, pixelSize, label.Bold, 0, label.Alignment, width, height)) return false;
  LabelSetting setting = SetLabel(label, scale, width);
  if (setting.WrapWidth == 0) return true;
  return fonts.Measure(label.Text, setting.PixelSize, label.Bold, setting.WrapWidth, label.Alignment, width, height);
}

}  // namespace engine
