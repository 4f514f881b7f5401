#pragma once
#include "platform/render/deferred_program.h"
#include "platform/render/frame_damage.h"
#include "platform/render/mesh_library.h"
#include "platform/render/offscreen_target.h"
#include "platform/render/text_cache.h"
#include "platform/ui/ui_draw_list.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Window pixels where `command` is drawn wholly opaque, whatever lies under it: the inside of an
// unrotated rectangle or rounded rectangle of full alpha, clear of its soft edge and its round
// corners (a rounded one's inside as the two rectangles of a cross). None for any other command.
// Neither the view nor the UI drawn before it shows there.
std::vector<PixelRect> OpaqueInterior(const UiDrawCommand& command, const CanvasMetrics& metrics);

// The UI pass over the 3D view: shapes as signed-distance quads, labels as cached text textures,
// in canvas pixels mapped onto the drawable with `metrics`.
//
// The UI is drawn into a layer of its own that is kept between frames and laid over the view
// where the UI stands. Only what changed since the last frame is shaded again: a distance
// function per pixel is dear on a software renderer or a small phone, a copied pixel is not,
// and most frames change nothing of the UI but a label or two. A frame whose UI changes mostly
// (a screen or a panel coming in, a fade) is drawn straight into the window, which shades each
// quad once where shading it into the layer and laying that would cost more; the layer is then
// filled again a band of rows a frame, so no one frame pays for all of it.
class UiRenderer {
 public:
  bool Build(std::string& error);
  void Draw(const std::vector<UiDrawCommand>& commands, const CanvasMetrics& metrics);
  // Every frame shades again all the layer holds: the yardstick what is kept must match. Which
  // frames are drawn straight into the window and how the layer fills stay as without it.
  void SetRedrawWhole(bool whole) { _redrawWhole = whole; }
  // Compiles one program no frame has needed yet; false once there is none left.
  bool BuildOneAhead();

 private:
  // One shape or label as drawn: a rotated quad in canvas pixels.
  struct Quad {
    const GlProgram* program = nullptr;
    GLuint texture = 0;  // labels only
    Vec2 centre{0.0f}, size{0.0f};
    float rotationDegrees = 0.0f;
    float padding = 0.0f;  // canvas pixels around the size, for a shape's soft edge
    Color colour{1.0f};
    float corner = 0.0f;    // shapes only
    std::uint64_t key = 0;  // all that decides its pixels
    PixelRect bounds;
  };
  // The rows of the layer to fill this frame and what the frame costs that way, in fragments.
  struct LayerPlan {
    std::vector<PixelRect> reshade;  // inside the rows filled already: what changed there
    int filledRows = 0;              // rows [0, filledRows) hold this frame's UI once drawn
    long long fragments = 0;
    // The layer would cost more than AllowedFragments(), or would only be shaded again next
    // frame: the frame is drawn straight into the window.
    bool intoWindow = false;
  };

  void Prepare(const std::vector<UiDrawCommand>& commands, const CanvasMetrics& metrics);
  void PrepareShape(const UiDrawCommand& command);
  void PrepareLabel(const UiDrawCommand& command);
  void Place(Quad quad, DrawKey key);
  // Leaves out each quad that a later one hides wholly.
  void DropHidden(const std::vector<std::vector<PixelRect>>& opaque);
  void DrawQuads(const PixelRect& area) const;
  void DrawQuad(const Quad& quad) const;
  // Window pixels the quads would shade inside `area` (from their bounds).
  long long QuadPixels(const PixelRect& area) const;
  std::vector<PixelRect> CoveredRects(const PixelRect& within) const;
  LayerPlan PlanLayer(const std::vector<PixelRect>& damaged) const;
  // The most fragments a frame drawn with the layer may cost.
  long long AllowedFragments() const;
  // False when this frame is drawn straight into the window instead.
  bool DrawWithLayer(GLuint window);
  void LayOverWindow(const PixelRect& within);

  // One program a shape (the SHAPE define picks its distance function), built on first use.
  const GlProgram* ShapeProgram(ImageShape shape);
  std::vector<DeferredProgram*> AllPrograms();

  std::array<DeferredProgram, ImageShapeNames.size()> _shapePrograms;
  DeferredProgram _labelProgram;
  DeferredProgram _layerProgram;
  OffscreenTarget _layer;
  FrameDamage _damage;
  int _filledRows = 0;  // rows of the layer, from the bottom, that hold the last frame's UI
  bool _redrawWhole = false;
  long _framesDrawn = 0;
  MeshLibrary _meshes;
  TextCache _text;
  bool _hasText = false;
  CanvasMetrics _metrics;
  std::vector<Quad> _quads;
};

}  // namespace engine
