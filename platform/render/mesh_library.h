#pragma once
#include "platform/render/mesh_renderer.h"

#include <GLES3/gl3.h>

#include <array>

namespace engine {

// The unit meshes on the GPU (see MeshKind), with positions at attribute 0 and normals at 1,
// and a unit quad (-0.5..0.5 in x and y, attribute 0 only) for billboards, shadows and the UI.
class MeshLibrary {
 public:
  MeshLibrary() = default;
  MeshLibrary(const MeshLibrary&) = delete;
  MeshLibrary& operator=(const MeshLibrary&) = delete;
  ~MeshLibrary();

  void Build();
  void Draw(MeshKind kind) const;
  void DrawQuad2D() const;

 private:
  struct GpuMesh {
    GLuint vao = 0;
    GLuint buffers[2] = {0, 0};
    GLsizei indexCount = 0;
  };
  std::array<GpuMesh, 4> _meshes;
  GpuMesh _quad2D;
};

}  // namespace engine
