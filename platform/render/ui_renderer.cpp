#include "platform/render/ui_renderer.h"

#include "platform/render/ui_shaders.h"
#include "platform/system/log.h"

#include <glm/gtc/type_ptr.hpp>

#include <cmath>

namespace engine {

bool UiRenderer::Build(std::string& /*error*/) {
  // Compiled when first drawn, the rest one a frame after the first (BuildOneAhead), so a shape
  // first shown in play finds its program ready.
  for (size_t shape = 0; shape < _shapePrograms.size(); ++shape) {
    std::string fragment =
        "#version 300 es\n#define SHAPE " + std::to_string(shape) + "\n" + UiShaders::ShapeFragmentBody;
    _shapePrograms[shape].SetSources(std::string("UI shape ") + *(ImageShapeNames.begin() + shape),
                                     UiShaders::QuadVertex, std::move(fragment));
  }
  _labelProgram.SetSources("UI label", UiShaders::QuadVertex, UiShaders::LabelFragment);
  _meshes.Build();
  std::string textError;
  _hasText = _text.Open(textError);
  // Without fonts the game is still playable; the labels are missing and the log says why.
  if (!_hasText) Log::Error(textError);
  return true;
}

void UiRenderer::Draw(const std::vector<UiDrawCommand>& commands, const CanvasMetrics& metrics) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const auto& command : commands) {
    if (command.Colour.a <= 0.0f) continue;
    if (command.Type == UiDrawCommand::Kind::Shape) {
      DrawShape(command, metrics);
    } else {
      DrawLabel(command, metrics);
    }
  }
  glDisable(GL_BLEND);
  if (_hasText) _text.EndFrame();
}

void UiRenderer::SetQuad(const GlProgram& program, Vec2 centre, Vec2 size, float rotationDegrees, float padding,
                         const CanvasMetrics& metrics) {
  glUniform2fv(program.Uniform("uCanvasSize"), 1, glm::value_ptr(metrics.CanvasSize));
  glUniform2fv(program.Uniform("uCentre"), 1, glm::value_ptr(centre));
  glUniform2fv(program.Uniform("uSize"), 1, glm::value_ptr(size));
  glUniform1f(program.Uniform("uRotation"), glm::radians(rotationDegrees));
  glUniform1f(program.Uniform("uPadding"), padding);
}

const GlProgram* UiRenderer::ShapeProgram(ImageShape shape) {
  auto index = static_cast<size_t>(shape);
  return index < _shapePrograms.size() ? _shapePrograms[index].Get() : nullptr;
}

std::vector<DeferredProgram*> UiRenderer::AllPrograms() {
  std::vector<DeferredProgram*> programs{&_labelProgram};
  for (auto& program : _shapePrograms) programs.push_back(&program);
  return programs;
}

bool UiRenderer::BuildOneAhead() {
  for (auto* program : AllPrograms()) {
    if (program->Attempted()) continue;
    program->Get();
    return true;
  }
  return false;
}

void UiRenderer::DrawShape(const UiDrawCommand& command, const CanvasMetrics& metrics) {
  Vec2 size = glm::abs(command.Area.Size());
  if (size.x <= 0.0f || size.y <= 0.0f) return;
  const GlProgram* program = ShapeProgram(command.Shape);
  if (!program) return;
  program->Use();
  // Two window pixels of margin, so the anti-aliased edge of a full-size shape is not cut off.
  SetQuad(*program, command.Area.Center(), size, command.RotationDegrees, 2.0f / metrics.Scale, metrics);
  glUniform4fv(program->Uniform("uColor"), 1, glm::value_ptr(command.Colour));
  glUniform1f(program->Uniform("uCorner"), command.CornerRadius);
  _meshes.DrawQuad2D();
}

void UiRenderer::DrawLabel(const UiDrawCommand& command, const CanvasMetrics& metrics) {
  if (!_hasText || command.Text.empty()) return;
  int pixelSize = static_cast<int>(std::lround(command.FontSize * metrics.Scale));
  int areaWidth = static_cast<int>(std::abs(command.Area.Size().x) * metrics.Scale);
  const TextCache::Texture* texture = _text.Get(command.Text, pixelSize, command.Bold, 0, command.Alignment);
  bool multiLine = command.Text.find('\n') != std::string::npos;
  if ((multiLine || (texture && texture->width > areaWidth + 1)) && areaWidth > pixelSize) {
    texture = _text.Get(command.Text, pixelSize, command.Bold, areaWidth, command.Alignment);
  }
  const GlProgram* program = texture ? _labelProgram.Get() : nullptr;
  if (!program) return;

  Vec2 size = Vec2(static_cast<float>(texture->width), static_cast<float>(texture->height)) / metrics.Scale;
  Vec2 areaCentre = command.Area.Center();
  float halfSlack = (std::abs(command.Area.Size().x) - size.x) * 0.5f;
  float shift = command.Alignment == TextAlignment::Left    ? -halfSlack
                : command.Alignment == TextAlignment::Right ? halfSlack
                                                            : 0.0f;
  float angle = glm::radians(command.RotationDegrees);
  Vec2 centre = areaCentre + Vec2(std::cos(angle), std::sin(angle)) * shift;

  program->Use();
  SetQuad(*program, centre, size, command.RotationDegrees, 0.0f, metrics);
  glUniform4fv(program->Uniform("uColor"), 1, glm::value_ptr(command.Colour));
  glUniform1i(program->Uniform("uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture->id);
  _meshes.DrawQuad2D();
}

}  // namespace engine
