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

// The UI pass over the 3D view: shapes as signed-distance quads, labels as cached text textures,
// in canvas pixels mapped onto the drawable with `metrics`.
//
// The UI is drawn into a layer of its own that is kept between frames and laid over the view
// where the UI stands. Only what changed since the last frame is shaded again: a distance
// function per pixel is dear on a software renderer or a small phone, a copied pixel is not,
// and most frames change nothing of the UI but a label or two.
class UiRenderer {
 public:
  bool Build(std::string& error);
  void Draw(const std::vector<UiDrawCommand>& commands, const CanvasMetrics& metrics);
  // Every frame shades the whole layer again: the yardstick what is kept must match.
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

  void Prepare(const std::vector<UiDrawCommand>& commands, const CanvasMetrics& metrics);
  void PrepareShape(const UiDrawCommand& command);
  void PrepareLabel(const UiDrawCommand& command);
  void Place(Quad quad, DrawKey key);
  void DrawQuads(const PixelRect& area) const;
  void DrawQuad(const Quad& quad) const;
  bool DrawIntoLayer(GLuint window);
  void LayOverWindow();

  // One program a shape (the SHAPE define picks its distance function), built on first use.
  const GlProgram* ShapeProgram(ImageShape shape);
  std::vector<DeferredProgram*> AllPrograms();

  std::array<DeferredProgram, ImageShapeNames.size()> _shapePrograms;
  DeferredProgram _labelProgram;
  DeferredProgram _layerProgram;
  OffscreenTarget _layer;
  FrameDamage _damage;
  bool _redrawWhole = false;
  long _framesDrawn = 0;
  MeshLibrary _meshes;
  TextCache _text;
  bool _hasText = false;
  CanvasMetrics _metrics;
  std::vector<Quad> _quads;
};

}  // namespace engine
