#include "platform/render/ui_renderer.h"

#include "platform/render/pixel_copy_shader.h"
#include "platform/render/ui_shaders.h"
#include "platform/system/log.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

std::vector<PixelRect> OpaqueInterior(const UiDrawCommand& command, const CanvasMetrics& metrics) {
  if (command.Type != UiDrawCommand::Kind::Shape || command.Colour.a < 1.0f || command.RotationDegrees != 0.0f)
    return {};
  if (command.Shape != ImageShape::Rectangle && command.Shape != ImageShape::RoundedRectangle) return {};
  // Window pixels kept clear of the shape's outline: its soft edge is 0.75 of the distance's
  // change a pixel each side (UiShaders' coverage), and a pixel more for the rounding of where
  // the outline falls.
  constexpr float EdgeMargin = 2.0f;
  Vec2 low = glm::min(command.Area.Min, command.Area.Max) * metrics.Scale;
  Vec2 high = glm::max(command.Area.Min, command.Area.Max) * metrics.Scale;
  Vec2 half = (high - low) * 0.5f;
  float corner = command.Shape == ImageShape::RoundedRectangle
                     ? std::min(command.CornerRadius, std::min(half.x, half.y) / metrics.Scale) * metrics.Scale
                     : 0.0f;
  // Every pixel whose centre lies at least `inset` in from the sides; a round corner only leaves
  // out the band beside the sides it joins, so the inside is a cross of two rectangles.
  auto inside = [&](Vec2 inset) {
    PixelRect rect{
        static_cast<int>(std::ceil(low.x + inset.x - 0.5f)), static_cast<int>(std::ceil(low.y + inset.y - 0.5f)),
        static_cast<int>(std::floor(high.x - inset.x + 0.5f)), static_cast<int>(std::floor(high.y - inset.y + 0.5f))};
    return rect;
  };
  std::vector<PixelRect> rects;
  for (PixelRect rect :
       {inside(Vec2(corner + EdgeMargin, EdgeMargin)), inside(Vec2(EdgeMargin, corner + EdgeMargin))}) {
    if (!rect.Empty() && (rects.empty() || rects.front() != rect)) rects.push_back(rect);
  }
  return rects;
}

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
  if (!DrawWithLayer(static_cast<GLuint>(window))) DrawQuads(_damage.Whole());
  glDisable(GL_BLEND);
}

void UiRenderer::Prepare(const std::vector<UiDrawCommand>& commands, const CanvasMetrics& metrics) {
  _metrics = metrics;
  _quads.clear();
  std::vector<std::vector<PixelRect>> opaque;
  for (const auto& command : commands) {
    if (command.Colour.a <= 0.0f) continue;
    size_t before = _quads.size();
    if (command.Type == UiDrawCommand::Kind::Shape) {
      PrepareShape(command);
    } else {
      PrepareLabel(command);
    }
    if (_quads.size() > before) opaque.push_back(OpaqueInterior(command, metrics));
  }
  DropHidden(opaque);
  // Every label still shown was asked for above, so only those gone a while are released.
  if (_hasText) _text.EndFrame();
  int width = static_cast<int>(metrics.WindowPixels.x), height = static_cast<int>(metrics.WindowPixels.y);
  _damage.Begin(width, height);
  _damage.FrameKey().Add(metrics.CanvasSize).Add(metrics.Scale);
  for (const Quad& quad : _quads) _damage.Add(quad.key, quad.bounds);
}

void UiRenderer::DropHidden(const std::vector<std::vector<PixelRect>>& opaque) {
  // From the front back: a quad inside what a quad drawn after it covers opaque shows nothing (a
  // panel over the hint it replaces), and its pixels are not shaded. Nor is it a piece of the
  // damage: while hidden it changes no pixel, and once uncovered it comes in as a new piece.
  std::vector<PixelRect> covering;
  size_t kept = _quads.size();
  for (size_t i = _quads.size(); i-- > 0;) {
    const PixelRect& bounds = _quads[i].bounds;
    bool hidden = std::any_of(covering.begin(), covering.end(), [&](const PixelRect& over) {
      return bounds.X0 >= over.X0 && bounds.Y0 >= over.Y0 && bounds.X1 <= over.X1 && bounds.Y1 <= over.Y1;
    });
    if (hidden) continue;
    covering.insert(covering.end(), opaque[i].begin(), opaque[i].end());
    _quads[--kept] = _quads[i];
  }
  _quads.erase(_quads.begin(), _quads.begin() + static_cast<long>(kept));
}

long long UiRenderer::QuadPixels(const PixelRect& area) const {
  long long pixels = 0;
  for (const Quad& quad : _quads) pixels += quad.bounds.Clipped(area).Area();
  return pixels;
}

std::vector<PixelRect> UiRenderer::CoveredRects(const PixelRect& within) const {
  std::vector<PixelRect> covered;
  covered.reserve(_quads.size());
  for (const Quad& quad : _quads) covered.push_back(quad.bounds.Clipped(within));
  // Each pixel once: rectangles that overlap are joined first.
  return MergeIntoFewRects(std::move(covered), FrameDamage::MaxRects * 2);
}

long long UiRenderer::AllowedFragments() const {
  // Fragments a frame may spend beyond drawing the UI straight into the window, as a share of the
  // window's: the price of keeping the layer, paid a little a frame.
  constexpr double FillBudgetShare = 0.15;
  return QuadPixels(_damage.Whole()) +
         static_cast<long long>(FillBudgetShare * static_cast<double>(_damage.Whole().Area()));
}

UiRenderer::LayerPlan UiRenderer::PlanLayer(const std::vector<PixelRect>& damaged) const {
  // The layer fills in bands of this many rows, from the bottom.
  constexpr int BandRows = 16;
  const PixelRect whole = _damage.Whole();
  const long long direct = QuadPixels(whole);
  const long long allowed = AllowedFragments();
  LayerPlan plan;
  plan.filledRows = _filledRows;
  long long changed = 0;
  for (const PixelRect& rect : damaged) changed += QuadPixels(rect);
  // A layer filled again from nothing while most of the UI still changes would be shaded only to
  // be shaded again: it waits until the UI has about settled.
  if (_filledRows == 0 && changed * 2 > direct) {
    plan.intoWindow = true;
    return plan;
  }
  const PixelRect filled{0, 0, whole.X1, _filledRows};
  long long reshading = 0;
  for (const PixelRect& rect : damaged) {
    PixelRect inside = rect.Clipped(filled);
    if (inside.Empty()) continue;
    plan.reshade.push_back(inside);
    // A clear of part of the target is a pass over that part; of all of it, no shading at all.
    reshading += (inside == whole ? 0 : inside.Area()) + QuadPixels(inside);
  }
  // What is not filled yet is shaded once either way, into the window or into the layer.
  const long long unfilled = QuadPixels({0, _filledRows, whole.X1, whole.Y1});
  auto cost = [&](int rows) {
    long long laid = 0;
    for (const PixelRect& rect : CoveredRects({0, 0, whole.X1, rows})) laid += rect.Area();
    return reshading + unfilled + laid;
  };
  plan.fragments = cost(plan.filledRows);
  while (plan.filledRows < whole.Y1) {
    int rows = std::min(whole.Y1, plan.filledRows + BandRows);
    long long fragments = cost(rows);
    if (fragments > allowed) break;
    plan.filledRows = rows;
    plan.fragments = fragments;
  }
  plan.intoWindow = plan.fragments > allowed;
  return plan;
}

bool UiRenderer::DrawWithLayer(GLuint window) {
  // What changed since the last frame, whichever way this one is drawn.
  std::vector<PixelRect> damaged = _damage.Finish();
  // The first frame shades only what it shows, and is up sooner; the layer is kept from the second.
  const GlProgram* layerProgram = ++_framesDrawn > 1 ? _layerProgram.Get() : nullptr;
  bool resized = false;
  if (!layerProgram || !_layer.Resize(_damage.Whole().Width(), _damage.Whole().Height(), resized)) {
    _filledRows = 0;
    return false;
  }
  if (resized) _filledRows = 0;
  const PixelRect whole = _damage.Whole();
  LayerPlan plan = PlanLayer(damaged);
  if (plan.intoWindow) {
    // Straight into the window, each quad shaded once: the layer starts again from nothing.
    _filledRows = 0;
    return false;
  }
  if (_redrawWhole && _filledRows > 0) plan.reshade = {{0, 0, whole.X1, _filledRows}};
  _layer.BindForDrawing();
  // The layer holds the UI over nothing, its colours multiplied by their alpha: the quads' blend
  // (DrawQuads) builds exactly that from a transparent start, and laying it over the view with
  // (1, 1 - alpha) gives what drawing each quad over the view gives.
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  // Filled again from nothing: the rows above the filled ones stay transparent until their band.
  if (_filledRows == 0) glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  for (const PixelRect& area : plan.reshade) {
    glScissor(area.X0, area.Y0, area.Width(), area.Height());
    glClear(GL_COLOR_BUFFER_BIT);
    DrawQuads(area);
  }
  if (plan.filledRows > _filledRows) {
    PixelRect band{0, _filledRows, whole.X1, plan.filledRows};
    glScissor(band.X0, band.Y0, band.Width(), band.Height());
    DrawQuads(band);
  }
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, window);
  _filledRows = plan.filledRows;
  LayOverWindow({0, 0, whole.X1, _filledRows});
  if (_filledRows < whole.Y1) {
    // Not in the layer yet: shaded straight into the window.
    PixelRect rest{0, _filledRows, whole.X1, whole.Y1};
    glEnable(GL_SCISSOR_TEST);
    glScissor(rest.X0, rest.Y0, rest.Width(), rest.Height());
    DrawQuads(rest);
    glDisable(GL_SCISSOR_TEST);
  }
  return true;
}

void UiRenderer::LayOverWindow(const PixelRect& within) {
  std::vector<PixelRect> rects = CoveredRects(within);
  if (rects.empty()) return;
  const GlProgram& program = *_layerProgram.Get();
  program.Use();
  glUniform2fv(program.Uniform("uWindowSize"), 1, glm::value_ptr(_metrics.WindowPixels));
  glUniform1i(program.Uniform("uPixels"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _layer.Texture());
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const PixelRect& rect : rects) {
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
