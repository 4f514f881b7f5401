#include "platform/render/frame_damage.h"

#include <algorithm>
#include <limits>

namespace engine {

PixelRect PixelRect::Union(const PixelRect& other) const {
  if (Empty()) return other;
  if (other.Empty()) return *this;
  return {std::min(X0, other.X0), std::min(Y0, other.Y0), std::max(X1, other.X1), std::max(Y1, other.Y1)};
}

PixelRect PixelRect::Clipped(const PixelRect& bounds) const {
  PixelRect clipped{std::max(X0, bounds.X0), std::max(Y0, bounds.Y0), std::min(X1, bounds.X1), std::min(Y1, bounds.Y1)};
  return clipped.Empty() ? PixelRect{} : clipped;
}

void FrameDamage::Begin(int width, int height) {
  _wholeFrame = !_valid || width != _width || height != _height;
  _width = width;
  _height = height;
  _frameKey = DrawKey();
  _current.clear();
}

void FrameDamage::Add(std::uint64_t key, const PixelRect& bounds) {
  PixelRect clipped = bounds.Clipped(Whole());
  // Off screen, it changes no pixel whatever it does.
  if (!clipped.Empty()) _current.push_back({key, clipped});
}

std::vector<PixelRect> FrameDamage::Finish() {
  auto byKey = [](const Piece& a, const Piece& b) { return a.key < b.key; };
  std::sort(_current.begin(), _current.end(), byKey);
  std::vector<PixelRect> damaged;
  _wholeFrame = _wholeFrame || _frameKey.Value() != _lastFrameKey;
  _lastFrameKey = _frameKey.Value();
  if (!_wholeFrame) {
    // Both lists sorted by key: one walk finds what only one of them has.
    auto last = _last.begin();
    auto current = _current.begin();
    while (last != _last.end() || current != _current.end()) {
      if (current == _current.end() || (last != _last.end() && last->key < current->key)) {
        damaged.push_back((last++)->bounds);
      } else if (last == _last.end() || current->key < last->key) {
        damaged.push_back((current++)->bounds);
      } else {
        ++last;
        ++current;
      }
    }
    damaged = MergeIntoFewRects(std::move(damaged), MaxRects);
    long long area = 0;
    for (const auto& rect : damaged) area += rect.Area();
    _wholeFrame = static_cast<double>(area) > WholeFrameShare * static_cast<double>(Whole().Area());
  }
  std::swap(_last, _current);
  _valid = true;
  if (_wholeFrame) return Whole().Empty() ? std::vector<PixelRect>{} : std::vector<PixelRect>{Whole()};
  return damaged;
}

std::vector<PixelRect> MergeIntoFewRects(std::vector<PixelRect> rects, int maxRects) {
  std::erase_if(rects, [](const PixelRect& rect) { return rect.Empty(); });
  // Two rectangles are drawn as one when their union costs little more than the two: a pass
  // over the draw lists is dearer than a few extra pixels.
  constexpr long long PassCostInPixels = 64 * 64;
  auto unionExtra = [](const PixelRect& a, const PixelRect& b) { return a.Union(b).Area() - a.Area() - b.Area(); };
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i) {
      for (size_t j = i + 1; j < rects.size() && !merged; ++j) {
        if (rects[i].Intersects(rects[j]) || unionExtra(rects[i], rects[j]) <= PassCostInPixels) {
          rects[i] = rects[i].Union(rects[j]);
          rects.erase(rects.begin() + static_cast<long>(j));
          merged = true;
        }
      }
    }
  }
  // Too many passes: join the pair whose union adds the fewest pixels, until few enough. A
  // union can come to overlap a third rectangle, so the close pairs are looked for again.
  if (static_cast<int>(rects.size()) > std::max(maxRects, 1)) {
    size_t bestI = 0, bestJ = 1;
    long long bestExtra = std::numeric_limits<long long>::max();
    for (size_t i = 0; i < rects.size(); ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        if (long long extra = unionExtra(rects[i], rects[j]); extra < bestExtra) {
          bestExtra = extra;
          bestI = i;
          bestJ = j;
        }
      }
    }
    rects[bestI] = rects[bestI].Union(rects[bestJ]);
    rects.erase(rects.begin() + static_cast<long>(bestJ));
    return MergeIntoFewRects(std::move(rects), maxRects);
  }
  return rects;
}

DrawKey& DrawKey::Add(const void* data, std::size_t bytes) {
  const auto* byte = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < bytes; ++i) {
    _hash ^= byte[i];
    _hash *= 1099511628211ull;
  }
  return *this;
}

}  // namespace engine
