#pragma once
#include "platform/render/deferred_program.h"
#include "platform/render/mesh_library.h"
#include "platform/render/text_cache.h"
#include "platform/ui/ui_draw_list.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The UI pass over the 3D view: shapes as signed-distance quads, labels as cached text textures,
// in canvas pixels mapped onto the drawable with `metrics`.
class UiRenderer {
 public:
  bool Build(std::string& error);
  void Draw(const std::vector<UiDrawCommand>& commands, const CanvasMetrics& metrics);
  // Compiles one program no frame has needed yet; false once there is none left.
  bool BuildOneAhead();

 private:
  void DrawShape(const UiDrawCommand& command, const CanvasMetrics& metrics);
  void DrawLabel(const UiDrawCommand& command, const CanvasMetrics& metrics);
  void SetQuad(const GlProgram& program, Vec2 centre, Vec2 size, float rotationDegrees, float padding,
               const CanvasMetrics& metrics);

  // One program a shape (the SHAPE define picks its distance function), built on first use.
  const GlProgram* ShapeProgram(ImageShape shape);
  std::vector<DeferredProgram*> AllPrograms();

  std::array<DeferredProgram, ImageShapeNames.size()> _shapePrograms;
  DeferredProgram _labelProgram;
  MeshLibrary _meshes;
  TextCache _text;
  bool _hasText = false;
};

}  // namespace engine
