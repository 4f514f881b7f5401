#pragma once
#include "platform/render/gl_program.h"
#include "platform/render/mesh_library.h"
#include "platform/scene/math.h"

#include <string>
#include <vector>

namespace engine {

class Camera;
class Scene;

// What the scene's camera sees this frame, in a window of the given pixel size.
struct ViewSetup {
  Mat4 View{1.0f};
  Mat4 Projection{1.0f};
  Vec3 Position{0.0f, 0.0f, -21.5f};
  Vec3 Forward{0.0f, 0.0f, 1.0f};
  Vec3 Right{1.0f, 0.0f, 0.0f};
  Vec3 Up{0.0f, 1.0f, 0.0f};

  // The left-handed view of the world: the inverse of the camera's world pose, projected with
  // perspectiveLH_NO, so +x is right on screen. Without a camera: the front face's default view.
  static ViewSetup For(const Camera* camera, float aspect);
};

// The 3D pass: the night gradient, lit meshes (opaque, then shadows, then translucent back to
// front), and particle billboards.
class SceneRenderer {
 public:
  bool Build(std::string& error);
  void Draw(Scene& scene, Vec2 drawablePixels);

 private:
  struct MeshItem {
    Mat4 model{1.0f};
    MeshKind mesh = MeshKind::Box;
    MaterialKind material = MaterialKind::Opaque;
    Color colour{1.0f};
    Color stripe{0.0f};
    float depth = 0.0f;  // along the view direction, for sorting
    bool thin = false;
  };
  struct SpriteVertex {
    Vec3 position;
    Vec2 corner;
    Vec4 colour;
  };

  void DrawBackground(const Camera* camera);
  void CollectMeshes(Scene& scene, const Camera* camera, const ViewSetup& view);
  void SetLight(Scene& scene, const ViewSetup& view);
  void DrawMesh(const MeshItem& item);
  void DrawShadows(Scene& scene);
  void DrawParticles(Scene& scene, const ViewSetup& view);
  void DrawSprites(float core);
  void AddSprite(Vec3 centre, Vec3 axisX, Vec3 axisY, Vec4 colour);

  GlProgram _backgroundProgram;
  GlProgram _meshProgram;
  GlProgram _spriteProgram;
  MeshLibrary _meshes;
  GLuint _spriteVao = 0;
  GLuint _spriteBuffer = 0;
  std::vector<SpriteVertex> _sprites;
  std::vector<MeshItem> _opaque;
  std::vector<MeshItem> _translucent;
  Mat4 _viewProjection{1.0f};
};

}  // namespace engine
