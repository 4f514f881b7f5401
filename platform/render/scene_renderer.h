#pragma once
#include "platform/render/deferred_program.h"
#include "platform/render/mesh_library.h"
#include "platform/render/offscreen_target.h"
#include "platform/render/view_setup.h"
#include "platform/scene/math.h"

#include <string>
#include <vector>

namespace engine {

class Camera;
class Scene;

// The 3D pass: the night gradient, lit meshes (opaque, then shadows, then translucent back to
// front), and particle billboards.
class SceneRenderer {
 public:
  bool Build(std::string& error);
  void Draw(Scene& scene, Vec2 drawablePixels);
  // The kept sky is shaded again every frame: the yardstick what is kept must match.
  void SetRedrawWhole(bool whole) { _redrawWhole = whole; }
  // Compiles one program no frame has needed yet; false once there is none left.
  bool BuildOneAhead();

 private:
  struct MeshItem {
    Mat4 model{1.0f};
    MeshKind mesh = MeshKind::Box;
    MaterialKind material = MaterialKind::Opaque;
    Color colour{1.0f};
    Color stripe{0.0f};
    int stripeKind = 0;  // 0 none, 1 band, 2 hazard: the STRIPE of its program
    float depth = 0.0f;  // along the view direction, for sorting
    bool thin = false;
  };
  struct SpriteVertex {
    Vec3 position;
    Vec2 corner;
    Vec4 colour;
  };

  void DrawView(Scene& scene, const Camera* camera, const ViewSetup& view, Vec2 drawablePixels);
  void DrawCrossFade(Scene& scene, const Camera& camera, float aspect, Vec2 drawablePixels);
  void DrawSky(const Camera* camera, Vec2 drawablePixels);
  bool KeepSky(const Camera* camera, Vec2 drawablePixels);
  static glm::mat2x4 SkyColours(const Camera* camera);  // top, bottom
  void DrawBackground(const Camera* camera);
  void CollectMeshes(Scene& scene, const Camera* camera, const ViewSetup& view);
  void GatherFrameUniforms(Scene& scene, const ViewSetup& view);
  void DrawMesh(const MeshItem& item);
  void DrawShadows(Scene& scene);
  void DrawParticles(Scene& scene, const ViewSetup& view);
  void DrawSprites(float core);
  void AddSprite(Vec3 centre, Vec3 axisX, Vec3 axisY, Vec4 colour);

  // One lit program a material, its uniform locations looked up once it is built; the frame's
  // own uniforms (view, light) are set when the frame first draws with it.
  struct MeshProgram {
    DeferredProgram program;
    bool located = false;
    long frameSet = -1;
    GLint model = -1, normalMatrix = -1, colour = -1, stripe = -1, shininess = -1;
    GLint viewProjection = -1, lightDirection = -1, lightColour = -1, ambient = -1, cameraPosition = -1;
  };
  static constexpr int StripeKinds = 3;
  MeshProgram* LitProgram(MaterialKind material, int stripeKind);

  DeferredProgram _backgroundProgram;
  // The night gradient at the window's size, the same every frame until the size or its colours
  // change: copying its pixels costs a fraction of shading them.
  DeferredProgram _keptSkyProgram;
  OffscreenTarget _keptSky;
  std::uint64_t _keptSkyKey = 0;
  bool _redrawWhole = false;
  // The second view of a camera's cross-fade, with a depth buffer of its own.
  DeferredProgram _crossFadeProgram;
  OffscreenTarget _crossFadeView{OffscreenTarget::WithDepth};
  MeshProgram _meshPrograms[3 * StripeKinds];
  DeferredProgram _spriteProgram;
  long _frame = 0;
  long _viewsDrawn = 0;  // a frame's uniforms are set once a view drawn
  Vec3 _towardLight{0.0f}, _lightColour{1.0f}, _cameraPosition{0.0f};
  float _ambient = 0.45f;
  MeshLibrary _meshes;
  GLuint _spriteVao = 0;
  GLuint _spriteBuffer = 0;
  std::vector<SpriteVertex> _sprites;
  std::vector<MeshItem> _opaque;
  std::vector<MeshItem> _translucent;
  Mat4 _viewProjection{1.0f};
};

}  // namespace engine
