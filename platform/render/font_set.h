#pragma once
#include "platform/scene/math.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_draw_list.h"

#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace engine {

// The DejaVu Sans faces the UI's labels are set in, opened with SDL2_ttf at each pixel size asked
// for. Needs no window or GL context, so tests and tools measure labels exactly as drawn.
class FontSet {
 public:
  FontSet() = default;
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;
  ~FontSet();

  // False with a message when SDL_ttf or the DejaVu fonts are missing.
  bool Open(std::string& error);
  bool IsOpen() const { return _open; }
  // `text` white on transparent at `pixelSize`, wrapped at `wrapWidth` pixels (0: one line);
  // the caller frees it. Null when the text cannot be set.
  SDL_Surface* Render(const std::string& text, int pixelSize, bool bold, int wrapWidth, TextAlignment alignment);
  // The pixel size of the text Render makes, without keeping it.
  bool Measure(const std::string& text, int pixelSize, bool bold, int wrapWidth, TextAlignment alignment, int& width,
               int& height);

 private:
  TTF_Font* Font(int pixelSize, bool bold);

  std::map<std::pair<int, bool>, TTF_Font*> _fonts;
  std::string _regularPath;
  std::string _boldPath;
  bool _open = false;
};

// How the UI pass sets a label in a window of `scale` window pixels per canvas pixel: the font's
// pixel size, its box in window pixels, and the width it wraps at (0: one line). A label is
// wrapped at its box's width when its one line (`oneLineWidth` pixels) is wider than the box by
// more than a pixel, or it holds a line break, and the box is wider than a letter.
struct LabelSetting {
  int PixelSize = 0;
  int AreaWidth = 0;
  int WrapWidth = 0;
};
LabelSetting SetLabel(const UiDrawCommand& label, float scale, int oneLineWidth);

// The window-pixel size of a label's text as the UI pass sets it (with the wrap it chooses).
bool MeasureLabel(FontSet& fonts, const UiDrawCommand& label, float scale, int& width, int& height);

}  // namespace engine
