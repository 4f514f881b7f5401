#include "platform/render/scene_renderer.h"

#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/frame_damage.h"
#include "platform/render/light.h"
#include "platform/render/particle_effect.h"
#include "platform/render/pixel_copy_shader.h"
#include "platform/render/scene_shaders.h"
#include "platform/scene/scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Boxes thinner than this (world units) are panes: drawn with their outer faces only.
constexpr float ThinPaneWidth = 0.25f;
constexpr float MinVisibleAlpha = 0.03f;

}  // namespace

bool SceneRenderer::Build(std::string& error) {
  (void)error;
  // Compiled when first drawn (a menu over the night sky needs one program), the rest one a frame
  // after the first (BuildOneAhead).
  _backgroundProgram.SetSources("background", SceneShaders::BackgroundVertex, SceneShaders::BackgroundFragment);
  _keptSkyProgram.SetSources("kept sky", SceneShaders::BackgroundVertex, PixelCopyFragment);
  _crossFadeProgram.SetSources("cross-fade", SceneShaders::BackgroundVertex, PixelCopyFragment);
  for (int material = 0; material < 3; ++material) {
    for (int stripe = 0; stripe < StripeKinds; ++stripe) {
      std::string defines =
          "#define MATERIAL " + std::to_string(material) + "\n#define STRIPE " + std::to_string(stripe);
      _meshPrograms[material * StripeKinds + stripe].program.SetSources(
          "mesh (" + defines + ")", SceneShaders::MeshVertex,
          "#version 300 es\n" + defines + "\n" + SceneShaders::MeshFragmentBody);
    }
  }
  _spriteProgram.SetSources("sprite", SceneShaders::SpriteVertex, SceneShaders::SpriteFragment);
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
  glBindVertexArray(0);
  return true;
}

void SceneRenderer::Draw(Scene& scene, Vec2 drawablePixels) {
  const Camera* camera = scene.FindFirst<Camera>();
  float aspect = drawablePixels.y > 0 ? drawablePixels.x / drawablePixels.y : 1.0f;
  ++_frame;
  DrawView(scene, camera, ViewSetup::For(camera, aspect), drawablePixels);
  if (camera && camera->CrossFadePose && camera->CrossFadeWeight > 0.0f) {
    DrawCrossFade(scene, *camera, aspect, drawablePixels);
  }
}

// The second view is drawn whole into a target of its own and laid over the first at its
// weight: only while a cross-fade runs does a frame pay for two views.
void SceneRenderer::DrawCrossFade(Scene& scene, const Camera& camera, float aspect, Vec2 drawablePixels) {
  const GlProgram* copy = _crossFadeProgram.Get();
  bool resized = false;
  if (!copy ||
      !_crossFadeView.Resize(static_cast<int>(drawablePixels.x), static_cast<int>(drawablePixels.y), resized)) {
    return;
  }
  GLint window = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
  _crossFadeView.BindForDrawing();
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const Camera::Pose& pose = *camera.CrossFadePose;
  DrawView(scene, &camera, ViewSetup::From(camera, pose.Position, pose.Rotation, aspect), drawablePixels);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window));

  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendColor(0.0f, 0.0f, 0.0f, std::clamp(camera.CrossFadeWeight, 0.0f, 1.0f));
  glBlendFuncSeparate(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA, GL_ZERO, GL_ONE);
  copy->Use();
  glUniform1i(copy->Uniform("uPixels"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _crossFadeView.Texture());
  _meshes.DrawQuad2D();
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

void SceneRenderer::DrawView(Scene& scene, const Camera* camera, const ViewSetup& view, Vec2 drawablePixels) {
  _viewProjection = view.Projection * view.View;
  ++_viewsDrawn;
  glDisable(GL_BLEND);
  CollectMeshes(scene, camera, view);
  GatherFrameUniforms(scene, view);

  // Outward triangles are counter-clockwise in world terms; the left-handed view turns them
  // clockwise on screen.
  glFrontFace(GL_CW);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Near to far, so the depth test rejects hidden fragments before shading them.
  std::sort(_opaque.begin(), _opaque.end(), [](const MeshItem& a, const MeshItem& b) { return a.depth < b.depth; });
  for (const auto& item : _opaque) DrawMesh(item);

  // The sky only where nothing opaque stands: it lies on the far plane, behind every depth drawn.
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  DrawSky(camera, drawablePixels);
  glEnable(GL_CULL_FACE);

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawShadows(scene);

  std::sort(_translucent.begin(), _translucent.end(),
            [](const MeshItem& a, const MeshItem& b) { return a.depth > b.depth; });
  for (const auto& item : _translucent) {
    // Inner faces first, so a glass box shows its far wall through its near one; a thin pane
    // has no inside worth the second pass over its whole area.
    if (!item.thin) {
      glCullFace(GL_FRONT);
      DrawMesh(item);
      glCullFace(GL_BACK);
    }
    DrawMesh(item);
  }

  glDisable(GL_CULL_FACE);
  DrawParticles(scene, view);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void SceneRenderer::DrawSky(const Camera* camera, Vec2 drawablePixels) {
  // The first frame shades only what it shows, and is up sooner; the sky is kept from the second.
  const GlProgram* kept = _frame > 1 ? _keptSkyProgram.Get() : nullptr;
  if (!kept || !KeepSky(camera, drawablePixels)) {
    DrawBackground(camera);
    return;
  }
  kept->Use();
  glUniform1i(kept->Uniform("uPixels"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _keptSky.Texture());
  _meshes.DrawQuad2D();
}

bool SceneRenderer::KeepSky(const Camera* camera, Vec2 drawablePixels) {
  int width = static_cast<int>(drawablePixels.x), height = static_cast<int>(drawablePixels.y);
  bool resized = false;
  if (!_keptSky.Resize(width, height, resized)) return false;
  std::uint64_t key = DrawKey().Add(SkyColours(camera)).Value();
  if (resized || key != _keptSkyKey || _redrawWhole) {
    GLint window = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
    _keptSky.BindForDrawing();
    glDisable(GL_DEPTH_TEST);
    DrawBackground(camera);
    glEnable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window));
    _keptSkyKey = key;
  }
  return true;
}

glm::mat2x4 SceneRenderer::SkyColours(const Camera* camera) {
  Color top = camera ? camera->Background : Color(0.106f, 0.122f, 0.231f, 1.0f);
  Color bottom = camera ? camera->BackgroundBottom : Color(0.176f, 0.208f, 0.380f, 1.0f);
  return {top, bottom};
}

void SceneRenderer::DrawBackground(const Camera* camera) {
  glm::mat2x4 colours = SkyColours(camera);
  const GlProgram* program = _backgroundProgram.Get();
  if (!program) return;
  program->Use();
  glUniform4fv(program->Uniform("uTop"), 1, glm::value_ptr(colours[0]));
  glUniform4fv(program->Uniform("uBottom"), 1, glm::value_ptr(colours[1]));
  _meshes.DrawQuad2D();
}

void SceneRenderer::CollectMeshes(Scene& scene, const Camera* camera, const ViewSetup& view) {
  _opaque.clear();
  _translucent.clear();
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
    item.depth = glm::dot(centre - view.Position, view.Forward);
    Vec3 size = glm::abs(transform.LossyScale() * renderer->Size);
    item.thin = std::min({size.x, size.y, size.z}) < ThinPaneWidth;
    if (fadeOtherFaces && view.IsOffTheFramedFace(position, camera->FitDistance)) {
      item.colour.a *= ViewSetup::OtherFaceAlpha;
      if (item.material == MaterialKind::Opaque) item.material = MaterialKind::Translucent;
    }
    // Too faint to see (the far glass panes): not worth a pass over their area.
    if (item.colour.a < MinVisibleAlpha) continue;
    bool blended = item.material == MaterialKind::Translucent || item.colour.a < 1.0f;
    (blended ? _translucent : _opaque).push_back(item);
  }
}

void SceneRenderer::GatherFrameUniforms(Scene& scene, const ViewSetup& view) {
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
  _cameraPosition = view.Position;
}

SceneRenderer::MeshProgram* SceneRenderer::LitProgram(MaterialKind material, int stripeKind) {
  MeshProgram& lit = _meshPrograms[static_cast<int>(material) * StripeKinds + stripeKind];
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
    lit.located = true;
  }
  program->Use();
  if (lit.frameSet != _viewsDrawn) {
    lit.frameSet = _viewsDrawn;
    glUniformMatrix4fv(lit.viewProjection, 1, GL_FALSE, glm::value_ptr(_viewProjection));
    glUniform3fv(lit.lightDirection, 1, glm::value_ptr(_towardLight));
    glUniform3fv(lit.lightColour, 1, glm::value_ptr(_lightColour));
    glUniform1f(lit.ambient, _ambient);
    glUniform3fv(lit.cameraPosition, 1, glm::value_ptr(_cameraPosition));
  }
  return &lit;
}

bool SceneRenderer::BuildOneAhead() {
  std::vector<DeferredProgram*> programs{&_backgroundProgram, &_keptSkyProgram, &_crossFadeProgram, &_spriteProgram};
  for (auto& lit : _meshPrograms) programs.push_back(&lit.program);
  for (auto* program : programs) {
    if (program->Attempted()) continue;
    program->Get();
    return true;
  }
  return false;
}

void SceneRenderer::DrawMesh(const MeshItem& item) {
  const MeshProgram* found = LitProgram(item.material, item.stripeKind);
  if (!found) return;
  const MeshProgram& lit = *found;
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
  glUniformMatrix4fv(lit.model, 1, GL_FALSE, glm::value_ptr(item.model));
  glUniformMatrix3fv(lit.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  glUniform4fv(lit.colour, 1, glm::value_ptr(item.colour));
  glUniform4fv(lit.stripe, 1, glm::value_ptr(item.stripe));
  glUniform1f(lit.shininess, item.mesh == MeshKind::Sphere ? 48.0f : 18.0f);
  _meshes.Draw(item.mesh);
}

void SceneRenderer::AddSprite(Vec3 centre, Vec3 axisX, Vec3 axisY, Vec4 colour) {
  const Vec2 corners[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  for (Vec2 corner : corners) _sprites.push_back({centre + axisX * corner.x + axisY * corner.y, corner, colour});
}

void SceneRenderer::DrawSprites(float core) {
  if (_sprites.empty()) return;
  const GlProgram* program = _spriteProgram.Get();
  if (!program) {
    _sprites.clear();
    return;
  }
  program->Use();
  glUniformMatrix4fv(program->Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(_viewProjection));
  glUniform1f(program->Uniform("uCore"), core);
  glBindVertexArray(_spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, _spriteBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_sprites.size() * sizeof(SpriteVertex)), _sprites.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_sprites.size()));
  _sprites.clear();
}

void SceneRenderer::DrawShadows(Scene& scene) {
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
    AddSprite(placement->Point + normal * 0.02f, axisX * diameter, axisY * diameter,
              Vec4(shadowColour, placement->Opacity));
  }
  DrawSprites(0.15f);
}

void SceneRenderer::DrawParticles(Scene& scene, const ViewSetup& view) {
  for (ParticleEffect* effect : scene.FindAll<ParticleEffect>()) {
    if (!effect->Enabled() || effect->Lifetime <= 0.0f) continue;
    for (const auto& particle : effect->Particles()) {
      float life = std::clamp(1.0f - particle.Age / effect->Lifetime, 0.0f, 1.0f);
      float size = effect->Size * (0.5f + 0.5f * life);
      Vec4 colour(Vec3(effect->Colour), effect->Colour.a * life);
      AddSprite(effect->WorldPosition(particle), view.Right * size, view.Up * size, colour);
    }
  }
  // Added on top of what lies behind: bursts glow against the night.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  DrawSprites(0.35f);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace engine
