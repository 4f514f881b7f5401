#include "platform/render/ui_renderer.h"

#include "platform/render/pixel_copy_shader.h"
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
  _layerProgram.SetSources("UI layer", UiShaders::LayerVertex, PixelCopyFragment);
  _meshes.Build();
  std::string textError;
  _hasText = _text.Open(textError);
  // Without fonts the game is still playable; the labels are missing and the log says why.
  if (!_hasText) Log::Error(textError);
  return true;
}

void UiRenderer::Draw(const std::vector<UiDrawCommand>& commands, const CanvasMetrics& metrics) {
  Prepare(commands, metrics);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  GLint window = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
  if (DrawIntoLayer(static_cast<GLuint>(window))) {
    LayOverWindow();
  } else {
    DrawQuads(_damage.Whole());
  }
  glDisable(GL_BLEND);
}

void UiRenderer::Prepare(const std::vector<UiDrawCommand>& commands, const CanvasMetrics& metrics) {
  _metrics = metrics;
  _quads.clear();
  for (const auto& command : commands) {
    if (command.Colour.a <= 0.0f) continue;
    if (command.Type == UiDrawCommand::Kind::Shape) {
      PrepareShape(command);
    } else {
      PrepareLabel(command);
    }
  }
  // Every label still shown was asked for above, so only those gone a while are released.
  if (_hasText) _text.EndFrame();
  int width = static_cast<int>(metrics.WindowPixels.x), height = static_cast<int>(metrics.WindowPixels.y);
  _damage.Begin(width, height);
  _damage.FrameKey().Add(metrics.CanvasSize).Add(metrics.Scale);
  for (const Quad& quad : _quads) _damage.Add(quad.key, quad.bounds);
}

bool UiRenderer::DrawIntoLayer(GLuint window) {
  // The first frame shades only what it shows, and is up sooner; the layer is kept from the second.
  const GlProgram* layerProgram = ++_framesDrawn > 1 ? _layerProgram.Get() : nullptr;
  bool resized = false;
  if (!layerProgram || !_layer.Resize(_damage.Whole().Width(), _damage.Whole().Height(), resized)) {
    // Drawn straight into the window: nothing is kept, so the next kept frame starts whole.
    _damage.Invalidate();
    return false;
  }
  if (resized || _redrawWhole) _damage.Invalidate();
  std::vector<PixelRect> areas = _damage.Finish();
  if (areas.empty()) return true;
  _layer.BindForDrawing();
  // The layer holds the UI over nothing, its colours multiplied by their alpha: the quads' blend
  // (DrawQuads) builds exactly that from a transparent start, and laying it over the view with
  // (1, 1 - alpha) gives what drawing each quad over the view gives.
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glEnable(GL_SCISSOR_TEST);
  for (const PixelRect& area : areas) {
    glScissor(area.X0, area.Y0, area.Width(), area.Height());
    glClear(GL_COLOR_BUFFER_BIT);
    DrawQuads(area);
  }
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, window);
  return true;
}

void UiRenderer::LayOverWindow() {
  std::vector<PixelRect> covered;
  covered.reserve(_quads.size());
  for (const Quad& quad : _quads) covered.push_back(quad.bounds.Clipped(_damage.Whole()));
  const GlProgram& program = *_layerProgram.Get();
  program.Use();
  glUniform2fv(program.Uniform("uWindowSize"), 1, glm::value_ptr(_metrics.WindowPixels));
  glUniform1i(program.Uniform("uPixels"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _layer.Texture());
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Each pixel once: rectangles that overlap are joined first.
  for (const PixelRect& rect : MergeIntoFewRects(std::move(covered), FrameDamage::MaxRects * 2)) {
    glUniform4f(program.Uniform("uRect"), static_cast<float>(rect.X0), static_cast<float>(rect.Y0),
                static_cast<float>(rect.X1), static_cast<float>(rect.Y1));
    _meshes.DrawQuad2D();
  }
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void UiRenderer::DrawQuads(const PixelRect& area) const {
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const Quad& quad : _quads) {
    if (quad.bounds.Intersects(area)) DrawQuad(quad);
  }
}

void UiRenderer::Place(Quad quad, DrawKey key) {
  key.Add(quad.centre).Add(quad.size).Add(quad.rotationDegrees).Add(quad.padding).Add(quad.colour).Add(quad.corner);
  quad.key = key.Value();
  // The quad's corners in drawable pixels, with a pixel of margin for rounding.
  Vec2 half = quad.size * 0.5f + quad.padding;
  float angle = glm::radians(quad.rotationDegrees);
  Vec2 along(std::cos(angle), std::sin(angle)), across(-along.y, along.x);
  Vec2 extent = glm::abs(along) * half.x + glm::abs(across) * half.y;
  Vec2 low = (quad.centre - extent) * _metrics.Scale - 1.0f;
  Vec2 high = (quad.centre + extent) * _metrics.Scale + 1.0f;
  quad.bounds = {static_cast<int>(std::floor(low.x)), static_cast<int>(std::floor(low.y)),
                 static_cast<int>(std::ceil(high.x)), static_cast<int>(std::ceil(high.y))};
  _quads.push_back(quad);
}

void UiRenderer::DrawQuad(const Quad& quad) const {
  const GlProgram& program = *quad.program;
  program.Use();
  glUniform2fv(program.Uniform("uCanvasSize"), 1, glm::value_ptr(_metrics.CanvasSize));
  glUniform2fv(program.Uniform("uCentre"), 1, glm::value_ptr(quad.centre));
  glUniform2fv(program.Uniform("uSize"), 1, glm::value_ptr(quad.size));
  glUniform1f(program.Uniform("uRotation"), glm::radians(quad.rotationDegrees));
  glUniform1f(program.Uniform("uPadding"), quad.padding);
  glUniform4fv(program.Uniform("uColor"), 1, glm::value_ptr(quad.colour));
  if (quad.texture) {
    glUniform1i(program.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, quad.texture);
  } else {
    glUniform1f(program.Uniform("uCorner"), quad.corner);
  }
  _meshes.DrawQuad2D();
}

const GlProgram* UiRenderer::ShapeProgram(ImageShape shape) {
  auto index = static_cast<size_t>(shape);
  return index < _shapePrograms.size() ? _shapePrograms[index].Get() : nullptr;
}

std::vector<DeferredProgram*> UiRenderer::AllPrograms() {
  std::vector<DeferredProgram*> programs{&_labelProgram, &_layerProgram};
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

void UiRenderer::PrepareShape(const UiDrawCommand& command) {
  Vec2 size = glm::abs(command.Area.Size());
  if (size.x <= 0.0f || size.y <= 0.0f) return;
  Quad quad;
  quad.program = ShapeProgram(command.Shape);
  if (!quad.program) return;
  quad.centre = command.Area.Center();
  quad.size = size;
  quad.rotationDegrees = command.RotationDegrees;
  // Two window pixels of margin, so the anti-aliased edge of a full-size shape is not cut off.
  quad.padding = 2.0f / _metrics.Scale;
  quad.colour = command.Colour;
  quad.corner = command.CornerRadius;
  Place(quad, DrawKey().Add(command.Shape));
}

void UiRenderer::PrepareLabel(const UiDrawCommand& command) {
  if (!_hasText || command.Text.empty()) return;
  const CanvasMetrics& metrics = _metrics;
  int pixelSize = static_cast<int>(std::lround(command.FontSize * metrics.Scale));
  const TextCache::Texture* texture = _text.Get(command.Text, pixelSize, command.Bold, 0, command.Alignment);
  if (!texture) return;
  int wrapWidth = SetLabel(command, metrics.Scale, texture->width).WrapWidth;
  if (wrapWidth > 0) texture = _text.Get(command.Text, pixelSize, command.Bold, wrapWidth, command.Alignment);
  Quad quad;
  quad.program = texture ? _labelProgram.Get() : nullptr;
  if (!quad.program) return;

  quad.size = Vec2(static_cast<float>(texture->width), static_cast<float>(texture->height)) / metrics.Scale;
  Vec2 areaCentre = command.Area.Center();
  float halfSlack = (std::abs(command.Area.Size().x) - quad.size.x) * 0.5f;
  float shift = command.Alignment == TextAlignment::Left    ? -halfSlack
                : command.Alignment == TextAlignment::Right ? halfSlack
                                                            : 0.0f;
  float angle = glm::radians(command.RotationDegrees);
  quad.centre = areaCentre + Vec2(std::cos(angle), std::sin(angle)) * shift;
  quad.rotationDegrees = command.RotationDegrees;
  quad.colour = command.Colour;
  quad.texture = texture->id;
  // The texture's pixels follow from what it was made of.
  DrawKey key;
  key.Add(command.Text).Add(pixelSize).Add(command.Bold).Add(wrapWidth).Add(command.Alignment);
  Place(quad, key);
}

}  // namespace engine
