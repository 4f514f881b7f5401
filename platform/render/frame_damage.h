#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

// A rectangle of drawable pixels, GL's way up (origin bottom left), half-open: [X0, X1) x [Y0, Y1).
struct PixelRect {
  int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;

  int Width() const { return X1 - X0; }
  int Height() const { return Y1 - Y0; }
  bool Empty() const { return X1 <= X0 || Y1 <= Y0; }
  long long Area() const { return Empty() ? 0 : static_cast<long long>(Width()) * Height(); }
  bool Intersects(const PixelRect& other) const {
    return !Empty() && !other.Empty() && X0 < other.X1 && other.X0 < X1 && Y0 < other.Y1 && other.Y0 < Y1;
  }
  PixelRect Union(const PixelRect& other) const;
  PixelRect Clipped(const PixelRect& bounds) const;
  bool operator==(const PixelRect&) const = default;
};

// Disjoint rectangles, at most `maxRects`, that cover all of `rects`: overlapping ones and ones
// whose union costs little more than the two are joined, and then the pair that adds the fewest
// pixels, until few enough are left.
std::vector<PixelRect> MergeIntoFewRects(std::vector<PixelRect> rects, int maxRects);

// A running 64-bit key of the values that decide a piece's pixels (FNV-1a over their bytes).
class DrawKey {
 public:
  DrawKey& Add(const void* data, std::size_t bytes);
  DrawKey& Add(const std::string& text) { return Add(text.size()).Add(text.data(), text.size()); }
  // Numbers, enums and GLM vectors and matrices: values without padding bytes.
  template <typename T>
  DrawKey& Add(const T& value) {
    static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>);
    return Add(&value, sizeof(T));
  }
  std::uint64_t Value() const { return _hash; }

 private:
  std::uint64_t _hash = 14695981039346656037ull;
};

// What changed on screen since the last frame, from what each frame draws. A frame is described
// as a key for everything that touches every pixel (view, light, window size) and one key and
// pixel bounds for each piece drawn (a mesh, a sprite, a UI quad). A piece whose key the last
// frame did not have, and a last-frame piece this frame lacks, damage their bounds; a new frame
// key damages everything. Keys must cover all that decides a piece's pixels, bounds all pixels
// it can touch: then every pixel outside the damage is what a whole redraw would give.
class FrameDamage {
 public:
  // At most this many rectangles a frame: each is one more pass over the draw lists.
  static constexpr int MaxRects = 4;
  // Damage covering more of the frame than this is drawn as the whole frame, in one pass.
  static constexpr double WholeFrameShare = 0.6;

  void Begin(int width, int height);
  // What touches every pixel this frame: the renderers add their frame-wide values to it.
  DrawKey& FrameKey() { return _frameKey; }
  void Add(std::uint64_t key, const PixelRect& bounds);
  // The rectangles to draw again, disjoint and inside the frame: the whole frame on the first
  // frame, after Invalidate() or when the frame key or size changed; none when nothing did.
  std::vector<PixelRect> Finish();
  // The retained pixels are gone (a new render target): the next frame is drawn whole.
  void Invalidate() { _valid = false; }

  // The frame's own rectangle, as of the last Begin.
  PixelRect Whole() const { return {0, 0, _width, _height}; }

 private:
  struct Piece {
    std::uint64_t key;
    PixelRect bounds;
  };

  std::vector<Piece> _last, _current;
  int _width = 0, _height = 0;
  DrawKey _frameKey;
  std::uint64_t _lastFrameKey = 0;
  bool _valid = false;
  bool _wholeFrame = true;
};

}  // namespace engine
