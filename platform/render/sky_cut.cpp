#include "platform/render/sky_cut.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Window pixels a tile's corner must lie inside an outline by: far more than the difference
// between this projection and the GPU's, far less than the half pixel to the nearest centre.
constexpr float InsideMargin = 0.25f;
// Normalized depth a box must stay under: a fragment that close to the far plane could round to
// the sky's own depth in a 24-bit buffer and let the sky through.
constexpr float NearlyFar = 1.0f - 1e-4f;

enum class Tile : unsigned char { Hidden, Clear, UnderPane };

// A convex outline on the window, counter-clockwise, in pixels from the bottom left.
struct Outline {
  std::vector<Vec2> points;
  Vec2 min{0.0f}, max{0.0f};

  // Signed distance of `p` from edge i, positive inside.
  float Inside(size_t i, Vec2 p) const {
    Vec2 a = points[i], b = points[(i + 1) % points.size()];
    Vec2 edge = b - a;
    return (edge.x * (p.y - a.y) - edge.y * (p.x - a.x)) / glm::length(edge);
  }
  bool Contains(Vec2 p) const {
    for (size_t i = 0; i < points.size(); ++i) {
      if (Inside(i, p) < InsideMargin) return false;
    }
    return true;
  }
  // True only when no pixel of the rectangle can be inside (one edge has all its corners out).
  bool Misses(Vec2 low, Vec2 high) const {
    if (high.x < min.x - 1.0f || low.x > max.x + 1.0f || high.y < min.y - 1.0f || low.y > max.y + 1.0f) return true;
    const Vec2 corners[] = {low, {high.x, low.y}, high, {low.x, high.y}};
    for (size_t i = 0; i < points.size(); ++i) {
      bool allOut = std::all_of(std::begin(corners), std::end(corners),
                                [&](Vec2 corner) { return Inside(i, corner) < -InsideMargin; });
      if (allOut) return true;
    }
    return false;
  }
};

double Cross(Vec2 o, Vec2 a, Vec2 b) {
  return static_cast<double>(a.x - o.x) * (b.y - o.y) - static_cast<double>(a.y - o.y) * (b.x - o.x);
}

// The convex hull of `points` (Andrew's monotone chain), counter-clockwise; fewer than three
// points when they enclose no area.
std::vector<Vec2> Hull(std::vector<Vec2> points) {
  std::sort(points.begin(), points.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<Vec2> hull(points.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  hull.resize(k > 1 ? k - 1 : k);
  return hull;
}

// The outline of `corners` on the window; none when one lies behind the eye, or (`withinDepth`)
// outside the near and far planes, or when they enclose no area.
std::optional<Outline> Project(const SkyCutInput& input, const Vec3* corners, int count, bool withinDepth) {
  std::vector<Vec2> points;
  for (int i = 0; i < count; ++i) {
    Vec4 clip = input.ViewProjection * Vec4(corners[i], 1.0f);
    if (!(clip.w > 1e-4f)) return std::nullopt;
    Vec3 device = Vec3(clip) / clip.w;
    if (withinDepth && !(device.z > -1.0f && device.z < NearlyFar)) return std::nullopt;
    points.emplace_back((device.x * 0.5f + 0.5f) * static_cast<float>(input.Width),
                        (device.y * 0.5f + 0.5f) * static_cast<float>(input.Height));
  }
  Outline outline;
  outline.points = Hull(std::move(points));
  if (outline.points.size() < 3) return std::nullopt;
  outline.min = outline.max = outline.points[0];
  for (Vec2 p : outline.points) {
    outline.min = glm::min(outline.min, p);
    outline.max = glm::max(outline.max, p);
  }
  return outline;
}

}  // namespace

SkyPieces CutSky(const SkyCutInput& input) {
  SkyPieces pieces;
  if (input.Width <= 0 || input.Height <= 0) return pieces;
  const int size = std::max(1, input.TilePixels);
  const int columns = (input.Width + size - 1) / size, rows = (input.Height + size - 1) / size;
  auto low = [&](int column, int row) { return Vec2(column * size, row * size); };
  auto high = [&](int column, int row) {
    return Vec2(std::min((column + 1) * size, input.Width), std::min((row + 1) * size, input.Height));
  };

  std::vector<Tile> tiles(static_cast<size_t>(columns) * rows, input.Pane ? Tile::UnderPane : Tile::Clear);
  if (input.Pane) {
    if (auto pane = Project(input, input.Pane->data(), 4, false)) {
      for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
          if (pane->Misses(low(column, row), high(column, row))) tiles[row * columns + column] = Tile::Clear;
        }
      }
    }
  }
  for (const PixelRect& hidden : input.HiddenByUi) {
    for (int row = std::max(0, hidden.Y0 / size); row < std::min(rows, hidden.Y1 / size + 1); ++row) {
      for (int column = std::max(0, hidden.X0 / size); column < std::min(columns, hidden.X1 / size + 1); ++column) {
        Vec2 a = low(column, row), b = high(column, row);
        if (a.x >= hidden.X0 && a.y >= hidden.Y0 && b.x <= hidden.X1 && b.y <= hidden.Y1) {
          tiles[row * columns + column] = Tile::Hidden;
        }
      }
    }
  }
  for (const Mat4& box : input.OpaqueBoxes) {
    // A mirrored box is drawn inside out: culling would drop the faces that hide the sky.
    if (glm::determinant(glm::mat3(box)) <= 0.0f) continue;
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
      corners[i] = Vec3(box * Vec4((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1.0f));
    }
    auto outline = Project(input, corners, 8, true);
    if (!outline) continue;
    int firstColumn = std::max(0, static_cast<int>(std::floor(outline->min.x / size)));
    int lastColumn = std::min(columns - 1, static_cast<int>(std::floor(outline->max.x / size)));
    int firstRow = std::max(0, static_cast<int>(std::floor(outline->min.y / size)));
    int lastRow = std::min(rows - 1, static_cast<int>(std::floor(outline->max.y / size)));
    for (int row = firstRow; row <= lastRow; ++row) {
      for (int column = firstColumn; column <= lastColumn; ++column) {
        Tile& tile = tiles[row * columns + column];
        if (tile == Tile::Hidden) continue;
        Vec2 a = low(column, row), b = high(column, row);
        if (outline->Contains(a) && outline->Contains(b) && outline->Contains({a.x, b.y}) &&
            outline->Contains({b.x, a.y})) {
          tile = Tile::Hidden;
        }
      }
    }
  }

  // Runs of one kind along each row, then runs that repeat the row below them grow upwards.
  std::vector<std::pair<PixelRect, Tile>> open, next;
  auto close = [&](const std::pair<PixelRect, Tile>& run) {
    if (run.second == Tile::Hidden) return;
    (run.second == Tile::UnderPane ? pieces.UnderPane : pieces.Clear).push_back(run.first);
  };
  for (int row = 0; row < rows; ++row) {
    next.clear();
    int start = 0;
    for (int column = 1; column <= columns; ++column) {
      Tile kind = tiles[row * columns + start];
      if (column < columns && tiles[row * columns + column] == kind) continue;
      PixelRect rect{start * size, row * size, std::min(column * size, input.Width),
                     std::min((row + 1) * size, input.Height)};
      auto below = std::find_if(open.begin(), open.end(), [&](const auto& run) {
        return run.second == kind && run.first.X0 == rect.X0 && run.first.X1 == rect.X1;
      });
      if (below != open.end()) {
        rect.Y0 = below->first.Y0;
        below->second = Tile::Hidden;  // carried on upwards, not closed
      }
      next.emplace_back(rect, kind);
      start = column;
    }
    for (const auto& run : open) close(run);
    std::swap(open, next);
  }
  for (const auto& run : open) close(run);
  return pieces;
}

}  // namespace engine
