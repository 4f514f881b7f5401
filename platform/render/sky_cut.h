#pragma once
#include "platform/render/frame_damage.h"
#include "platform/scene/math.h"

#include <array>
#include <optional>
#include <vector>

namespace engine {

// Where the night sky needs drawing this view, as rectangles of drawable pixels, each drawn as a
// scissored triangle over the whole window: llvmpipe counts (and a phone's GPU shades) the 4 x 4
// blocks or 2 x 2 quads an edge crosses on both of its sides, so the pieces have no edges of
// their own inside the window, and their sides fall on block boundaries. The window is cut into
// tiles; a tile whose every pixel lies inside the outline of one opaque box that stands wholly
// between the near and far planes is left out, since that box's depth hides the sky there
// (rasterizing it only to reject it costs a phone's fill all the same), and a tile wholly outside
// the glass pane's outline goes to `Clear`, which is drawn without the pane folded in. A tile
// wholly inside one of `HiddenByUi` (where the UI laid over the view is opaque) is left out as
// well: nothing drawn under the UI shows there. The rest
// goes to `UnderPane`. Neighbouring tiles of a row are joined, then rows of the same runs, and
// every pixel drawn lies in exactly one rectangle.
struct SkyPieces {
  std::vector<PixelRect> UnderPane;
  std::vector<PixelRect> Clear;
};

struct SkyCutInput {
  int Width = 0, Height = 0;  // drawable pixels
  Mat4 ViewProjection{1.0f};
  // Model matrices of unit boxes (-0.5 to 0.5) drawn opaque, culled at the back, writing depth.
  std::vector<Mat4> OpaqueBoxes;
  // The pane's corners in world units, in order round it; none: nothing is under a pane.
  std::optional<std::array<Vec3, 4>> Pane;
  // Drawable pixels the UI covers opaque this frame.
  std::vector<PixelRect> HiddenByUi;
  int TilePixels = 16;
};

SkyPieces CutSky(const SkyCutInput& input);

}  // namespace engine
