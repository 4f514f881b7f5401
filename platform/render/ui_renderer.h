#pragma once
#include "platform/render/gl_program.h"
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

 private:
  void DrawShape(const UiDrawCommand& command, const CanvasMetrics& metrics);
  void DrawLabel(const UiDrawCommand& command, const CanvasMetrics& metrics);
  void SetQuad(const GlProgram& program, Vec2 centre, Vec2 size, float rotationDegrees, float padding,
               const CanvasMetrics& metrics);

  // One program a shape (the SHAPE define picks its distance function).
  const GlProgram* ShapeProgram(ImageShape shape) const;

  std::array<std::unique_ptr<GlProgram>, ImageShapeNames.size()> _shapePrograms;
  GlProgram _labelProgram;
  MeshLibrary _meshes;
  TextCache _text;
  bool _hasText = false;
};

}  // namespace engine
