#pragma once
#include "platform/render/deferred_program.h"
#include "platform/render/frame_damage.h"
#include "platform/render/mesh_library.h"
#include "platform/render/offscreen_target.h"
#include "platform/render/view_setup.h"
#include "platform/scene/math.h"

#include <string>
#include <vector>

namespace engine {

class Camera;
class DrawKey;
struct SkyCutInput;
class Scene;

// The 3D pass: the night gradient, lit meshes (opaque, then shadows, then translucent back to
// front), and particle billboards.
class SceneRenderer {
 public:
  bool Build(std::string& error);
  // Gathers what the frame draws (meshes, shadows, particles, the view and the light) and returns
  // a key of all of it: two frames with the same key and window size show the same pixels.
  std::uint64_t Prepare(Scene& scene, Vec2 drawablePixels);
  // Draws what the last Prepare gathered.
  void Draw();
  // The kept sky is shaded again every frame: the yardstick what is kept must match.
  void SetRedrawWhole(bool whole) { _redrawWhole = whole; }
  // The framed face's glass pane is shaded into what lies behind it, and a blended box's inner
  // faces into its outer ones (false: each drawn as a layer of its own, the folds' yardstick).
  void SetFoldLayers(bool fold) { _foldLayers = fold; }
  // A window-wide colour laid over the whole view this frame (alpha 0: none), shaded into it.
  void SetScreenTint(Color tint) { _screenTint = tint; }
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

  // The framed face's glass pane, folded into what lies behind it (SceneShaders::GlassOver).
  struct GlassPane {
    int index = -1;  // in the view's translucent list, back to front; -1: none this frame
    Vec4 colour{0.0f};
    Vec3 centre{0.0f}, normal{0.0f}, halfWidth{0.0f}, halfHeight{0.0f};
  };
  // What one view of the frame draws, as Prepare gathers it: a cross-fade gathers two.
  struct ViewFrame {
    Mat4 viewProjection{1.0f};
    Vec3 cameraPosition{0.0f};
    std::vector<MeshItem> opaque;
    std::vector<MeshItem> translucent;  // back to front
    std::vector<SpriteVertex> particles;
    GlassPane glass;
  };
  void GatherView(Scene& scene, const Camera* camera, const ViewSetup& setup, ViewFrame& view);
  static void FindGlassPane(ViewFrame& view);
  void AddToKey(DrawKey& key, const ViewFrame& view) const;
  // The pane's uniforms, the screen's tint and the light's, for the sky and sprite programs;
  // `glass` or `tint` false leaves what the program draws without the pane or the tint.
  void SetGlassUniforms(const GlProgram& program, const ViewFrame& view, bool glass, bool tint) const;

  void DrawView(const ViewFrame& view);
  void DrawCrossFade();
  void DrawSky(const ViewFrame& view);
  // Fills the kept sky a band further; the rows from the bottom that hold this frame's sky.
  int KeepSky();
  static glm::mat2x4 SkyColours(const Camera* camera);  // top, bottom
  // The night gradient over rows [from, to) of the target, without the pane or the screen's tint:
  // the kept copy, which takes them when it is laid on the frame.
  void DrawKeptSkyPixels(int from, int to);
  // What hides the sky in `view` and where its pane lies (CutSky).
  SkyCutInput SkyCutInputFor(const ViewFrame& view);
  static void CollectMeshes(Scene& scene, const Camera* camera, const ViewSetup& setup, ViewFrame& view);
  void GatherLight(Scene& scene);
  void DrawMesh(const ViewFrame& view, const MeshItem& item, bool underGlass, bool innerFaces = false);
  void CollectShadows(Scene& scene);
  static void CollectParticles(Scene& scene, const ViewSetup& setup, ViewFrame& view);
  void DrawSprites(const ViewFrame& view, const std::vector<SpriteVertex>& sprites, float core, bool underGlass,
                   bool additive);
  static void AddSprite(std::vector<SpriteVertex>& sprites, Vec3 centre, Vec3 axisX, Vec3 axisY, Vec4 colour);

  // One lit program for each material, stripe, inner faces and pane (MeshProgramIndex), its
  // uniform locations looked up once it is built; a view's own uniforms (view, light, pane) are
  // set when the view first draws with it.
  struct MeshProgram {
    DeferredProgram program;
    bool located = false;
    long frameSet = -1;
    GLint model = -1, normalMatrix = -1, colour = -1, stripe = -1, shininess = -1;
    GLint viewProjection = -1, lightDirection = -1, lightColour = -1, ambient = -1, cameraPosition = -1;
    GLint screenTint = -1;
    GLint cameraLocal = -1, modelFragment = -1, normalMatrixFragment = -1;
    GLint glassColour = -1, glassBehindOnly = -1, glassCentre = -1, glassNormal = -1, glassHalfWidth = -1,
          glassHalfHeight = -1;
  };
  static constexpr int StripeKinds = 3;
  // Material, stripe, inner faces shaded in, pane folded in: what decides a mesh's program.
  static int MeshProgramIndex(MaterialKind material, int stripeKind, bool innerFaces, bool underGlass);
  MeshProgram* LitProgram(const ViewFrame& view, const MeshItem& item, bool innerFaces, bool underGlass);

  // Each without and with the pane folded in (GLASS 0 and 1).
  DeferredProgram _backgroundProgram[2];
  // The night gradient at the window's size, the same every frame until the size or its colours
  // change: copying its pixels costs a fraction of shading them.
  DeferredProgram _keptSkyProgram[2];
  OffscreenTarget _keptSky;
  std::uint64_t _keptSkyKey = 0;
  int _keptSkyRows = 0;     // rows from the bottom that hold the gradient of _keptSkyKey
  long _keptSkyFrame = -1;  // the frame that last filled a band
  // Drawable pixels the UI covers opaque this frame: the sky is left out under them.
  std::vector<PixelRect> _hiddenByUi;
  bool _redrawWhole = false;
  bool _foldLayers = true;
  Color _screenTint{0.0f};
  // The second view of a camera's cross-fade, with a depth buffer of its own, laid over the
  // first at _crossFadeWeight (0: no cross-fade this frame).
  DeferredProgram _crossFadeProgram;
  OffscreenTarget _crossFadeTarget{OffscreenTarget::WithDepth};
  float _crossFadeWeight = 0.0f;
  MeshProgram _meshPrograms[3 * StripeKinds * 2 * 2];
  DeferredProgram _spriteProgram[2];
  long _frame = 0;
  long _viewsDrawn = 0;  // a frame's uniforms are set once a view drawn
  Vec3 _towardLight{0.0f}, _lightColour{1.0f};
  float _ambient = 0.45f;
  MeshLibrary _meshes;
  GLuint _spriteVao = 0;
  GLuint _skyVao = 0;  // one triangle over the window, scissored to each of the sky's pieces
  GLuint _skyBuffer = 0;
  GLuint _spriteBuffer = 0;
  std::vector<SpriteVertex> _shadows;
  const Camera* _camera = nullptr;
  Vec2 _drawablePixels{0.0f};
  ViewFrame _view;
  ViewFrame _crossFadeView;
};

}  // namespace engine
