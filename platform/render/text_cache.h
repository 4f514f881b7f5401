#pragma once
#include "platform/render/font_set.h"
#include "platform/ui/text.h"

#include <GLES3/gl3.h>

#include <map>
#include <string>
#include <tuple>

namespace engine {

// Label textures rendered with SDL2_ttf at the window's pixel size, white on transparent (the
// shader tints them). A texture not drawn for a few seconds is released, so counters that change
// every frame do not pile up.
class TextCache {
 public:
  struct Texture {
    GLuint id = 0;
    int width = 0;   // pixels
    int height = 0;  // pixels
  };

  TextCache() = default;
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;
  ~TextCache();

  // False with a message when SDL_ttf or the DejaVu fonts are missing.
  bool Open(std::string& error);
  // A texture of `text` at `pixelSize`, wrapped at `wrapWidth` pixels (0: one line).
  const Texture* Get(const std::string& text, int pixelSize, bool bold, int wrapWidth, TextAlignment alignment);
  // Releases what went unused; call once a frame.
  void EndFrame();

 private:
  using Key = std::tuple<std::string, int, bool, int, int>;
  struct Entry {
    Texture texture;
    long lastUsed = 0;
  };
  std::map<Key, Entry> _textures;
  FontSet _fonts;
  long _frame = 0;
};

}  // namespace engine
