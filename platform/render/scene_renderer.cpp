#include "platform/render/scene_renderer.h"

#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/frame_damage.h"
#include "platform/render/light.h"
#include "platform/render/particle_effect.h"
#include "platform/render/pixel_copy_shader.h"
#include "platform/render/scene_shaders.h"
#include "platform/render/sky_cut.h"
#include "platform/render/ui_renderer.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_draw_list.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Boxes thinner than this (world units) are panes: drawn with their outer faces only.
constexpr float ThinPaneWidth = 0.25f;
constexpr float MinVisibleAlpha = 0.03f;
// A pane folded into what lies behind it: at most this thick and at least this wide and tall
// (world units), so that its edges, which the fold leaves out, are under a pixel.
constexpr float MaxFoldedPaneWidth = 0.06f;
constexpr float MinFoldedPaneSide = 4.0f;
// Frames the kept sky takes to fill, a band of rows each: filling it whole in one frame would
// shade the window once more on top of that frame's own sky.
constexpr int KeptSkyFillFrames = 4;

}  // namespace

bool SceneRenderer::Build(std::string& error) {
  (void)error;
  // Compiled when first drawn (a menu over the night sky needs one program), the rest one a frame
  // after the first (BuildOneAhead).
  using namespace SceneShaders;
  const std::string glass = std::string(GlassLight) + GlassOver;
  auto head = [](bool withGlass) {
    return std::string("#version 300 es\n#define GLASS ") + (withGlass ? "1" : "0") + "\n";
  };
  for (int withGlass = 0; withGlass < 2; ++withGlass) {
    std::string under = withGlass ? " under glass" : "";
    _backgroundProgram[withGlass].SetSources("background" + under, SkyVertex,
                                             head(withGlass) + SkyUnderGlassHead + glass + SkyShadedMain);
    _keptSkyProgram[withGlass].SetSources("kept sky" + under, SkyVertex,
                                          head(withGlass) + SkyUnderGlassHead + glass + SkyKeptMain);
    _spriteProgram[withGlass].SetSources("sprite" + under, SceneShaders::SpriteVertex,
                                         head(withGlass) + SpriteFragmentHead + glass + SpriteFragmentMain);
  }
  _crossFadeProgram.SetSources("cross-fade", SkyVertex, PixelCopyFragment);
  for (int material = 0; material < 3; ++material) {
    for (int stripe = 0; stripe < StripeKinds; ++stripe) {
      for (int inner = 0; inner < 2; ++inner) {
        for (int withGlass = 0; withGlass < 2; ++withGlass) {
          std::string defines = "#define MATERIAL " + std::to_string(material) + "\n#define STRIPE " +
                                std::to_string(stripe) + "\n#define INNER " + std::to_string(inner) +
                                "\n#define GLASS " + std::to_string(withGlass);
          _meshPrograms[MeshProgramIndex(static_cast<MaterialKind>(material), stripe, inner, withGlass)]
              .program.SetSources("mesh (" + defines + ")", MeshVertex,
                                  "#version 300 es\n" + defines + "\n" + MeshFragmentHead + glass + MeshFragmentMain);
        }
      }
    }
  }
  _meshes.Build();
  glGenVertexArrays(1, &_spriteVao);
  glGenBuffers(1, &_spriteBuffer);
  glBindVertexArray(_spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, _spriteBuffer);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<void*>(offsetof(SpriteVertex, corner)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<void*>(offsetof(SpriteVertex, colour)));
  // One triangle over the whole window, in the sky quad's corner units: no edge of it crosses the
  // window, so no block along one is shaded twice.
  const Vec2 windowTriangle[] = {{-0.5f, -0.5f}, {1.5f, -0.5f}, {-0.5f, 1.5f}};
  glGenVertexArrays(1, &_skyVao);
  glGenBuffers(1, &_skyBuffer);
  glBindVertexArray(_skyVao);
  glBindBuffer(GL_ARRAY_BUFFER, _skyBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof windowTriangle, windowTriangle, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), nullptr);
  glBindVertexArray(0);
  return true;
}

std::uint64_t SceneRenderer::Prepare(Scene& scene, Vec2 drawablePixels) {
  const Camera* camera = scene.FindFirst<Camera>();
  float aspect = drawablePixels.y > 0 ? drawablePixels.x / drawablePixels.y : 1.0f;
  _camera = camera;
  _drawablePixels = drawablePixels;
  GatherLight(scene);
  CollectShadows(scene);
  GatherView(scene, camera, ViewSetup::For(camera, aspect), _view);
  // The UI is laid over the view in the same frame, drawn from the same list.
  _hiddenByUi.clear();
  CanvasMetrics metrics = CanvasMetrics::ForWindow(drawablePixels);
  for (const UiDrawCommand& command : CollectUiDrawCommands(scene, metrics)) {
    std::vector<PixelRect> opaque = OpaqueInterior(command, metrics);
    _hiddenByUi.insert(_hiddenByUi.end(), opaque.begin(), opaque.end());
  }
  DrawKey key;
  key.Add(_drawablePixels).Add(SkyColours(_camera)).Add(_towardLight).Add(_lightColour).Add(_ambient);
  key.Add(_shadows.size());
  if (!_shadows.empty()) key.Add(_shadows.data(), _shadows.size() * sizeof(SpriteVertex));
  AddToKey(key, _view);
  _crossFadeWeight = 0.0f;
  if (camera && camera->CrossFadePose && camera->CrossFadeWeight > 0.0f) {
    _crossFadeWeight = std::min(camera->CrossFadeWeight, 1.0f);
    const Camera::Pose& pose = *camera->CrossFadePose;
    GatherView(scene, camera, ViewSetup::From(*camera, pose.Position, pose.Rotation, aspect), _crossFadeView);
    key.Add(_crossFadeWeight);
    AddToKey(key, _crossFadeView);
  }
  return key.Value();
}

void SceneRenderer::GatherView(Scene& scene, const Camera* camera, const ViewSetup& setup, ViewFrame& view) {
  view.viewProjection = setup.Projection * setup.View;
  view.cameraPosition = setup.Position;
  CollectMeshes(scene, camera, setup, view);
  CollectParticles(scene, setup, view);
  // Near to far, so the depth test rejects hidden fragments before shading them; the blended
  // ones far to near.
  std::sort(view.opaque.begin(), view.opaque.end(),
            [](const MeshItem& a, const MeshItem& b) { return a.depth < b.depth; });
  std::sort(view.translucent.begin(), view.translucent.end(),
            [](const MeshItem& a, const MeshItem& b) { return a.depth > b.depth; });
  view.glass = GlassPane{};
  if (_foldLayers) FindGlassPane(view);
}

void SceneRenderer::FindGlassPane(ViewFrame& view) {
  // The nearest glass pane: everything blended before it lies behind it, so all of that, the
  // opaque meshes, the sky and the shadows can take its colour in their own pass. Only a pane
  // whose edges are too thin to see (under a pixel at play distance) is folded: its front face
  // is all that shows of it.
  for (int i = static_cast<int>(view.translucent.size()) - 1; i >= 0; --i) {
    const MeshItem& item = view.translucent[static_cast<size_t>(i)];
    if (item.material != MaterialKind::Translucent || item.mesh != MeshKind::Box || item.stripeKind != 0) continue;
    Vec3 axes[3] = {Vec3(item.model[0]), Vec3(item.model[1]), Vec3(item.model[2])};
    float lengths[3] = {glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2])};
    int thin = static_cast<int>(std::min_element(lengths, lengths + 3) - lengths);
    int across = (thin + 1) % 3, up = (thin + 2) % 3;
    if (lengths[thin] > MaxFoldedPaneWidth || std::min(lengths[across], lengths[up]) < MinFoldedPaneSide) continue;
    Vec3 centre = Vec3(item.model * Vec4(0, 0, 0, 1));
    Vec3 normal = axes[thin] / lengths[thin];
    if (glm::dot(view.cameraPosition - centre, normal) < 0.0f) normal = -normal;
    view.glass.index = i;
    view.glass.colour = item.colour;
    view.glass.centre = centre + normal * (lengths[thin] * 0.5f);
    view.glass.normal = normal;
    view.glass.halfWidth = axes[across] * 0.5f;
    view.glass.halfHeight = axes[up] * 0.5f;
    return;
  }
}

void SceneRenderer::SetGlassUniforms(const GlProgram& program, const ViewFrame& view, bool glass, bool tint) const {
  glUniform3fv(program.Uniform("uLightDirection"), 1, glm::value_ptr(_towardLight));
  glUniform3fv(program.Uniform("uLightColor"), 1, glm::value_ptr(_lightColour));
  glUniform1f(program.Uniform("uAmbient"), _ambient);
  glUniform3fv(program.Uniform("uCameraPosition"), 1, glm::value_ptr(view.cameraPosition));
  glUniform4fv(program.Uniform("uScreenTint"), 1, glm::value_ptr(tint ? _screenTint : Color(0.0f)));
  Vec4 colour = glass && view.glass.index >= 0 ? view.glass.colour : Vec4(0.0f);
  glUniform4fv(program.Uniform("uGlassColor"), 1, glm::value_ptr(colour));
  glUniform1i(program.Uniform("uGlassBehindOnly"), 1);
  glUniform3fv(program.Uniform("uGlassCentre"), 1, glm::value_ptr(view.glass.centre));
  glUniform3fv(program.Uniform("uGlassNormal"), 1, glm::value_ptr(view.glass.normal));
  glUniform3fv(program.Uniform("uGlassHalfWidth"), 1, glm::value_ptr(view.glass.halfWidth));
  glUniform3fv(program.Uniform("uGlassHalfHeight"), 1, glm::value_ptr(view.glass.halfHeight));
}

void SceneRenderer::AddToKey(DrawKey& key, const ViewFrame& view) const {
  key.Add(view.viewProjection).Add(view.cameraPosition);
  for (const auto* list : {&view.opaque, &view.translucent}) {
    key.Add(list->size());
    for (const MeshItem& item : *list) {
      key.Add(item.model).Add(item.mesh).Add(item.material).Add(item.colour).Add(item.stripe).Add(item.stripeKind);
      key.Add(item.thin);
    }
  }
  key.Add(view.particles.size());
  if (!view.particles.empty()) key.Add(view.particles.data(), view.particles.size() * sizeof(SpriteVertex));
}

void SceneRenderer::Draw() {
  ++_frame;
  DrawView(_view);
  if (_crossFadeWeight > 0.0f) DrawCrossFade();
}

// The second view is drawn whole into a target of its own and laid over the first at its
// weight: only while a cross-fade runs does a frame pay for two views.
void SceneRenderer::DrawCrossFade() {
  const GlProgram* copy = _crossFadeProgram.Get();
  bool resized = false;
  if (!copy ||
      !_crossFadeTarget.Resize(static_cast<int>(_drawablePixels.x), static_cast<int>(_drawablePixels.y), resized)) {
    return;
  }
  GLint window = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
  _crossFadeTarget.BindForDrawing();
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawView(_crossFadeView);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window));

  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendColor(0.0f, 0.0f, 0.0f, _crossFadeWeight);
  glBlendFuncSeparate(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA, GL_ZERO, GL_ONE);
  copy->Use();
  glUniform1i(copy->Uniform("uPixels"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _crossFadeTarget.Texture());
  _meshes.DrawQuad2D();
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

void SceneRenderer::DrawView(const ViewFrame& view) {
  ++_viewsDrawn;
  glDisable(GL_BLEND);

  // Outward triangles are counter-clockwise in world terms; the left-handed view turns them
  // clockwise on screen.
  glFrontFace(GL_CW);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  for (const auto& item : view.opaque) DrawMesh(view, item, true);

  // The sky only where nothing opaque stands: it lies on the far plane, behind every depth drawn.
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  DrawSky(view);
  glEnable(GL_CULL_FACE);

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawSprites(view, _shadows, 0.15f, true, false);

  for (int i = 0; i < static_cast<int>(view.translucent.size()); ++i) {
    const MeshItem& item = view.translucent[static_cast<size_t>(i)];
    // The folded pane is in what was drawn before it; what comes after lies in front of it.
    if (i == view.glass.index) continue;
    bool underGlass = i < view.glass.index;
    // Inner faces first, so a glass box shows its far wall through its near one; a thin pane
    // has no inside worth the second pass over its whole area. A box's inner faces are shaded in
    // the pass of its outer ones, each pixel once.
    bool innerFacesFolded = _foldLayers && item.mesh == MeshKind::Box;
    if (!item.thin && !innerFacesFolded) {
      glCullFace(GL_FRONT);
      DrawMesh(view, item, underGlass);
      glCullFace(GL_BACK);
    }
    DrawMesh(view, item, underGlass, !item.thin && innerFacesFolded);
  }

  glDisable(GL_CULL_FACE);
  // Added on top of what lies behind: bursts glow against the night.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  DrawSprites(view, view.particles, 0.35f, false, true);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void SceneRenderer::DrawSky(const ViewFrame& view) {
  // The whole window while everything is shaded again (the yardstick the cut must match);
  // otherwise only where the sky can show, and the pane's shading only where it lies.
  SkyPieces pieces;
  if (_redrawWhole) {
    PixelRect whole{0, 0, static_cast<int>(_drawablePixels.x), static_cast<int>(_drawablePixels.y)};
    (view.glass.index >= 0 ? pieces.UnderPane : pieces.Clear).push_back(whole);
  } else {
    pieces = CutSky(SkyCutInputFor(view));
  }
  // The first frame shades only what it shows, and is up sooner; the sky is kept from the second,
  // filled a band a frame, and shaded where the kept copy is not filled yet.
  int keptRows = 0;
  if (_frame > 1 && (!pieces.Clear.empty() || !pieces.UnderPane.empty())) keptRows = KeepSky();
  const PixelRect keptPart{0, 0, static_cast<int>(_drawablePixels.x), keptRows};
  const PixelRect shadedPart{0, keptRows, static_cast<int>(_drawablePixels.x), static_cast<int>(_drawablePixels.y)};
  for (bool underPane : {false, true}) {
    for (bool fromKept : {true, false}) {
      std::vector<PixelRect> rects;
      for (const PixelRect& rect : underPane ? pieces.UnderPane : pieces.Clear) {
        PixelRect part = rect.Clipped(fromKept ? keptPart : shadedPart);
        if (!part.Empty()) rects.push_back(part);
      }
      if (rects.empty()) continue;
      const GlProgram* program = fromKept ? _keptSkyProgram[underPane].Get() : nullptr;
      if (program) {
        program->Use();
        glUniform1i(program->Uniform("uPixels"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, _keptSky.Texture());
      } else {
        program = _backgroundProgram[underPane].Get();
        if (!program) continue;
        program->Use();
        glm::mat2x4 colours = SkyColours(_camera);
        glUniform4fv(program->Uniform("uTop"), 1, glm::value_ptr(colours[0]));
        glUniform4fv(program->Uniform("uBottom"), 1, glm::value_ptr(colours[1]));
      }
      glUniformMatrix4fv(program->Uniform("uInverseViewProjection"), 1, GL_FALSE,
                         glm::value_ptr(glm::inverse(view.viewProjection)));
      SetGlassUniforms(*program, view, underPane, true);
      glBindVertexArray(_skyVao);
      glEnable(GL_SCISSOR_TEST);
      for (const PixelRect& rect : rects) {
        glScissor(rect.X0, rect.Y0, rect.Width(), rect.Height());
        glDrawArrays(GL_TRIANGLES, 0, 3);
      }
      glDisable(GL_SCISSOR_TEST);
    }
  }
}

SkyCutInput SceneRenderer::SkyCutInputFor(const ViewFrame& view) {
  SkyCutInput input;
  input.Width = static_cast<int>(_drawablePixels.x);
  input.Height = static_cast<int>(_drawablePixels.y);
  input.ViewProjection = view.viewProjection;
  for (const MeshItem& item : view.opaque) {
    // Only what this frame could draw hides the sky.
    if (item.mesh != MeshKind::Box) continue;
    if (!_meshPrograms[MeshProgramIndex(item.material, item.stripeKind, false, view.glass.index >= 0)]
             .program.Built()) {
      continue;
    }
    input.OpaqueBoxes.push_back(item.model);
  }
  input.HiddenByUi = _hiddenByUi;
  if (view.glass.index >= 0) {
    const GlassPane& pane = view.glass;
    input.Pane = std::array<Vec3, 4>{
        pane.centre - pane.halfWidth - pane.halfHeight, pane.centre + pane.halfWidth - pane.halfHeight,
        pane.centre + pane.halfWidth + pane.halfHeight, pane.centre - pane.halfWidth + pane.halfHeight};
  }
  return input;
}

int SceneRenderer::KeepSky() {
  int width = static_cast<int>(_drawablePixels.x), height = static_cast<int>(_drawablePixels.y);
  bool resized = false;
  if (!_keptSky.Resize(width, height, resized) || !_keptSkyProgram[0].Get() || !_keptSkyProgram[1].Get()) return 0;
  std::uint64_t key = DrawKey().Add(SkyColours(_camera)).Value();
  if (resized || key != _keptSkyKey) {
    _keptSkyKey = key;
    _keptSkyRows = 0;
  }
  // One band a frame, however many views it draws (a cross-fade draws two).
  if (_keptSkyFrame == _frame) return _keptSkyRows;
  _keptSkyFrame = _frame;
  int bandRows = (height + KeptSkyFillFrames - 1) / KeptSkyFillFrames;
  int filled = std::min(height, _keptSkyRows + bandRows);
  // Shading all that is kept again leaves which rows are kept as it was.
  int from = _redrawWhole ? 0 : _keptSkyRows;
  if (from < filled) {
    GLint window = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
    _keptSky.BindForDrawing();
    glDisable(GL_DEPTH_TEST);
    DrawKeptSkyPixels(from, filled);
    glEnable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window));
  }
  _keptSkyRows = filled;
  return _keptSkyRows;
}

glm::mat2x4 SceneRenderer::SkyColours(const Camera* camera) {
  Color top = camera ? camera->Background : Color(0.106f, 0.122f, 0.231f, 1.0f);
  Color bottom = camera ? camera->BackgroundBottom : Color(0.176f, 0.208f, 0.380f, 1.0f);
  return {top, bottom};
}

void SceneRenderer::DrawKeptSkyPixels(int from, int to) {
  const GlProgram* program = _backgroundProgram[0].Get();
  if (!program) return;
  program->Use();
  glm::mat2x4 colours = SkyColours(_camera);
  glUniform4fv(program->Uniform("uTop"), 1, glm::value_ptr(colours[0]));
  glUniform4fv(program->Uniform("uBottom"), 1, glm::value_ptr(colours[1]));
  glUniform4fv(program->Uniform("uScreenTint"), 1, glm::value_ptr(Color(0.0f)));
  // The window's one triangle, scissored to the band: no edge of it crosses the band.
  glBindVertexArray(_skyVao);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, from, static_cast<int>(_drawablePixels.x), to - from);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::CollectMeshes(Scene& scene, const Camera* camera, const ViewSetup& setup, ViewFrame& view) {
  view.opaque.clear();
  view.translucent.clear();
  bool fadeOtherFaces = camera && camera->FadeOtherFaces;
  for (MeshRenderer* renderer : scene.FindAll<MeshRenderer>()) {
    if (!renderer->Enabled() || !renderer->Visible) continue;
    const Transform& transform = renderer->GetTransform();
    Vec3 position = transform.Position();
    MeshItem item;
    item.model = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(transform.Rotation()) *
                 glm::translate(Mat4(1.0f), renderer->Offset) *
                 glm::scale(Mat4(1.0f), transform.LossyScale() * renderer->Size);
    item.mesh = renderer->Mesh;
    item.material = renderer->Material;
    item.colour = renderer->Colour;
    item.stripe = renderer->StripeColour;
    if (item.stripe.a > 0.0f) item.stripeKind = renderer->Stripe == StripeKind::Hazard ? 2 : 1;
    Vec3 centre = Vec3(item.model * Vec4(0, 0, 0, 1));
    item.depth = glm::dot(centre - setup.Position, setup.Forward);
    Vec3 size = glm::abs(transform.LossyScale() * renderer->Size);
    item.thin = std::min({size.x, size.y, size.z}) < ThinPaneWidth;
    if (fadeOtherFaces && setup.IsOffTheFramedFace(position, camera->FitDistance)) {
      item.colour.a *= ViewSetup::OtherFaceAlpha;
      if (item.material == MaterialKind::Opaque) item.material = MaterialKind::Translucent;
    }
    // Too faint to see (the far glass panes): not worth a pass over their area.
    if (item.colour.a < MinVisibleAlpha) continue;
    bool blended = item.material == MaterialKind::Translucent || item.colour.a < 1.0f;
    (blended ? view.translucent : view.opaque).push_back(item);
  }
}

void SceneRenderer::GatherLight(Scene& scene) {
  Vec3 towardLight = glm::normalize(Vec3(-0.35f, 0.8f, -0.5f));
  Vec3 colour(1.0f);
  float ambient = 0.45f;
  if (const Light* light = scene.FindFirst<Light>()) {
    towardLight = -light->GetTransform().Forward();
    colour = Vec3(light->Colour) * light->Intensity;
    ambient = light->Ambient;
  }
  _towardLight = towardLight;
  _lightColour = colour;
  _ambient = std::clamp(ambient, 0.0f, 1.0f);
}

int SceneRenderer::MeshProgramIndex(MaterialKind material, int stripeKind, bool innerFaces, bool underGlass) {
  return ((static_cast<int>(material) * StripeKinds + stripeKind) * 2 + (innerFaces ? 1 : 0)) * 2 +
         (underGlass ? 1 : 0);
}

SceneRenderer::MeshProgram* SceneRenderer::LitProgram(const ViewFrame& view, const MeshItem& item, bool innerFaces,
                                                      bool underGlass) {
  MeshProgram& lit = _meshPrograms[MeshProgramIndex(item.material, item.stripeKind, innerFaces, underGlass)];
  const GlProgram* program = lit.program.Get();
  if (!program) return nullptr;
  if (!lit.located) {
    lit.model = program->Uniform("uModel");
    lit.normalMatrix = program->Uniform("uNormalMatrix");
    lit.colour = program->Uniform("uColor");
    lit.stripe = program->Uniform("uStripe");
    lit.shininess = program->Uniform("uShininess");
    lit.viewProjection = program->Uniform("uViewProjection");
    lit.lightDirection = program->Uniform("uLightDirection");
    lit.lightColour = program->Uniform("uLightColor");
    lit.ambient = program->Uniform("uAmbient");
    lit.cameraPosition = program->Uniform("uCameraPosition");
    lit.glassColour = program->Uniform("uGlassColor");
    lit.glassBehindOnly = program->Uniform("uGlassBehindOnly");
    lit.screenTint = program->Uniform("uScreenTint");
    lit.cameraLocal = program->Uniform("uCameraLocal");
    lit.modelFragment = program->Uniform("uModelMatrix");
    lit.normalMatrixFragment = program->Uniform("uNormalMatrixFragment");
    lit.glassCentre = program->Uniform("uGlassCentre");
    lit.glassNormal = program->Uniform("uGlassNormal");
    lit.glassHalfWidth = program->Uniform("uGlassHalfWidth");
    lit.glassHalfHeight = program->Uniform("uGlassHalfHeight");
    lit.located = true;
  }
  program->Use();
  if (lit.frameSet != _viewsDrawn) {
    lit.frameSet = _viewsDrawn;
    glUniformMatrix4fv(lit.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(lit.lightDirection, 1, glm::value_ptr(_towardLight));
    glUniform3fv(lit.lightColour, 1, glm::value_ptr(_lightColour));
    glUniform1f(lit.ambient, _ambient);
    glUniform3fv(lit.cameraPosition, 1, glm::value_ptr(view.cameraPosition));
    glUniform4fv(lit.screenTint, 1, glm::value_ptr(_screenTint));
    glUniform3fv(lit.glassCentre, 1, glm::value_ptr(view.glass.centre));
    glUniform3fv(lit.glassNormal, 1, glm::value_ptr(view.glass.normal));
    glUniform3fv(lit.glassHalfWidth, 1, glm::value_ptr(view.glass.halfWidth));
    glUniform3fv(lit.glassHalfHeight, 1, glm::value_ptr(view.glass.halfHeight));
  }
  return &lit;
}

bool SceneRenderer::BuildOneAhead() {
  std::vector<DeferredProgram*> programs{&_crossFadeProgram};
  for (int withGlass = 0; withGlass < 2; ++withGlass) {
    programs.insert(programs.end(),
                    {&_backgroundProgram[withGlass], &_keptSkyProgram[withGlass], &_spriteProgram[withGlass]});
  }
  for (auto& lit : _meshPrograms) programs.push_back(&lit.program);
  for (auto* program : programs) {
    if (program->Attempted()) continue;
    program->Get();
    return true;
  }
  return false;
}

void SceneRenderer::DrawMesh(const ViewFrame& view, const MeshItem& item, bool underGlass, bool innerFaces) {
  underGlass = underGlass && view.glass.index >= 0;
  const MeshProgram* found = LitProgram(view, item, innerFaces, underGlass);
  if (!found) return;
  const MeshProgram& lit = *found;
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
  glUniformMatrix4fv(lit.model, 1, GL_FALSE, glm::value_ptr(item.model));
  glUniformMatrix3fv(lit.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  glUniform4fv(lit.colour, 1, glm::value_ptr(item.colour));
  glUniform4fv(lit.stripe, 1, glm::value_ptr(item.stripe));
  glUniform1f(lit.shininess, item.mesh == MeshKind::Sphere ? 48.0f : 18.0f);
  glUniform4fv(lit.glassColour, 1, glm::value_ptr(underGlass ? view.glass.colour : Vec4(0.0f)));
  bool writesDepth = item.material != MaterialKind::Translucent && item.colour.a >= 1.0f;
  glUniform1i(lit.glassBehindOnly, writesDepth ? 1 : 0);
  if (innerFaces) {
    Vec3 cameraLocal = Vec3(glm::inverse(item.model) * Vec4(view.cameraPosition, 1.0f));
    glUniform3fv(lit.cameraLocal, 1, glm::value_ptr(cameraLocal));
    glUniformMatrix4fv(lit.modelFragment, 1, GL_FALSE, glm::value_ptr(item.model));
    glUniformMatrix3fv(lit.normalMatrixFragment, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  }
  _meshes.Draw(item.mesh);
}

void SceneRenderer::AddSprite(std::vector<SpriteVertex>& sprites, Vec3 centre, Vec3 axisX, Vec3 axisY, Vec4 colour) {
  const Vec2 corners[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  for (Vec2 corner : corners) sprites.push_back({centre + axisX * corner.x + axisY * corner.y, corner, colour});
}

void SceneRenderer::DrawSprites(const ViewFrame& view, const std::vector<SpriteVertex>& sprites, float core,
                                bool underGlass, bool additive) {
  if (sprites.empty()) return;
  underGlass = underGlass && view.glass.index >= 0;
  const GlProgram* program = _spriteProgram[underGlass].Get();
  if (!program) return;
  program->Use();
  SetGlassUniforms(*program, view, underGlass, true);
  glUniform1i(program->Uniform("uAdditive"), additive ? 1 : 0);
  glUniformMatrix4fv(program->Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniform1f(program->Uniform("uCore"), core);
  glBindVertexArray(_spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, _spriteBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites.size() * sizeof(SpriteVertex)), sprites.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sprites.size()));
}

void SceneRenderer::CollectShadows(Scene& scene) {
  _shadows.clear();
  const Vec3 shadowColour(0.03f, 0.04f, 0.10f);
  for (BlobShadow* shadow : scene.FindAll<BlobShadow>()) {
    if (!shadow->IsShown()) continue;
    auto placement = shadow->Place();
    if (!placement || placement->Opacity <= 0.0f) continue;
    Vec3 normal = glm::normalize(placement->Normal);
    Vec3 helper = std::abs(normal.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    Vec3 axisX = glm::normalize(glm::cross(helper, normal));
    Vec3 axisY = glm::cross(normal, axisX);
    float diameter = placement->Radius * 2.0f;
    // Lifted a little off the surface so it never fights the floor's depth.
    AddSprite(_shadows, placement->Point + normal * 0.02f, axisX * diameter, axisY * diameter,
              Vec4(shadowColour, placement->Opacity));
  }
}

void SceneRenderer::CollectParticles(Scene& scene, const ViewSetup& setup, ViewFrame& view) {
  view.particles.clear();
  for (ParticleEffect* effect : scene.FindAll<ParticleEffect>()) {
    if (!effect->Enabled() || effect->Lifetime <= 0.0f) continue;
    for (const auto& particle : effect->Particles()) {
      float life = std::clamp(1.0f - particle.Age / effect->Lifetime, 0.0f, 1.0f);
      float size = effect->Size * (0.5f + 0.5f * life);
      Vec4 colour(Vec3(effect->Colour), effect->Colour.a * life);
      AddSprite(view.particles, effect->WorldPosition(particle), setup.Right * size, setup.Up * size, colour);
    }
  }
}

}  // namespace engine
