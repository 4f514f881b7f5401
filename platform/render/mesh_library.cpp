/*
 * Generates the unit meshes on the CPU and uploads them into static vertex and index buffers,
 * which the draw calls then reuse. The Make functions return vertices and 16-bit indices; Build
 * copies them to the GPU, and the CPU copies are dropped afterwards. Each mesh's vertex array
 * records its buffers and attribute layout, so drawing needs only that binding and an index count.
 * Build must run with a GL context current before anything is drawn.
 */
#include "platform/render/mesh_library.h"

#include "platform/scene/math.h"

#include <cmath>
#include <vector>

namespace engine {
namespace {

// Uploaded as it lies in memory: Build's attribute offsets and stride follow this layout.
struct Vertex {
  Vec3 position;
  Vec3 normal;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<GLushort> indices;

  // A quad of four corners in order around its face, wound outward.
  void AddFace(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    // Corners are not shared between faces, so each face keeps its own flat normal; a second face
    // starts at base 4 and gets indices 4, 5, 6, 4, 6, 7.
    auto base = static_cast<GLushort>(vertices.size());
    for (Vec3 corner : {a, b, c, d}) vertices.push_back({corner, normal});
    for (int offset : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<GLushort>(base + offset));
  }
};

// Triangles are wound counter-clockwise seen from outside, in the world's coordinates.
MeshData MakeBox() {
  MeshData mesh;
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      Vec3 normal(0.0f);
      normal[axis] = sign;
      Vec3 u(0.0f), v(0.0f);
      u[(axis + 1) % 3] = h;
      v[(axis + 2) % 3] = h;
      // u x v points along the positive axis; the swap turns it round for the negative side, so
      // both faces wind outward.
      if (sign < 0) std::swap(u, v);
      Vec3 centre = normal * h;
      mesh.AddFace(centre - u - v, centre + u - v, centre + u + v, centre - u + v, normal);
    }
  }
  return mesh;
}

MeshData MakeSphere(int segments, int rings) {
  MeshData mesh;
  for (int ring = 0; ring <= rings; ++ring) {
    float polar = 3.1415927f * static_cast<float>(ring) / static_cast<float>(rings);
    // One vertex more than there are segments: the last repeats the first one's place, so a + 1
    // never runs into the next ring. With 40 segments and 20 rings that makes 41 x 21 = 861
    // vertices, well within a 16-bit index.
    for (int segment = 0; segment <= segments; ++segment) {
      float azimuth = 6.2831853f * static_cast<float>(segment) / static_cast<float>(segments);
      Vec3 normal(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
      mesh.vertices.push_back({normal * 0.5f, normal});
    }
  }
  int row = segments + 1;
  for (int ring = 0; ring < rings; ++ring) {
    for (int segment = 0; segment < segments; ++segment) {
      auto a = static_cast<GLushort>(ring * row + segment);
      // b lies one ring below a, since ring 0 is the top pole.
      auto b = static_cast<GLushort>(a + row);
      for (GLushort index :
           {a, static_cast<GLushort>(a + 1), b, static_cast<GLushort>(a + 1), static_cast<GLushort>(b + 1), b}) {
        mesh.indices.push_back(index);
      }
    }
  }
  return mesh;
}

MeshData MakeCylinder(int segments) {
  MeshData mesh;
  auto around = [segments](int i) {
    float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
    return Vec3(std::cos(angle), 0.0f, std::sin(angle));
  };
  for (int i = 0; i < segments; ++i) {
    Vec3 a = around(i), b = around(i + 1);
    // The side, with smooth normals per edge.
    auto base = static_cast<GLushort>(mesh.vertices.size());
    mesh.vertices.push_back({a * 0.5f + Vec3(0, -0.5f, 0), a});
    mesh.vertices.push_back({b * 0.5f + Vec3(0, -0.5f, 0), b});
    mesh.vertices.push_back({b * 0.5f + Vec3(0, 0.5f, 0), b});
    mesh.vertices.push_back({a * 0.5f + Vec3(0, 0.5f, 0), a});
    for (int offset : {0, 3, 2, 0, 2, 1}) mesh.indices.push_back(static_cast<GLushort>(base + offset));
  }
  // The caps need vertices of their own, since their normals point along y where the side's point
  // away from the axis.
  for (float sign : {-1.0f, 1.0f}) {
    Vec3 normal(0, sign, 0);
    auto centre = static_cast<GLushort>(mesh.vertices.size());
    mesh.vertices.push_back({normal * 0.5f, normal});
    for (int i = 0; i <= segments; ++i) mesh.vertices.push_back({around(i) * 0.5f + normal * 0.5f, normal});
    for (int i = 0; i < segments; ++i) {
      auto a = static_cast<GLushort>(centre + 1 + i);
      auto b = static_cast<GLushort>(a + 1);
      // Seen from above, rising angles run clockwise (x towards z), so the top cap takes b before
      // a; the bottom is seen from the other side and keeps their order.
      if (sign > 0) {
        for (GLushort index : {centre, b, a}) mesh.indices.push_back(index);
      } else {
        for (GLushort index : {centre, a, b}) mesh.indices.push_back(index);
      }
    }
  }
  return mesh;
}

MeshData MakeQuad() {
  MeshData mesh;
  Vec3 normal(0, 0, -1);
  // Going up in y before across in x winds it counter-clockwise for a viewer on the -z side.
  mesh.AddFace({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, normal);
  return mesh;
}

}  // namespace

MeshLibrary::~MeshLibrary() {
  for (auto* mesh : {&_meshes[0], &_meshes[1], &_meshes[2], &_meshes[3], &_quad2D}) {
    // A mesh that was not built has no GL names to delete.
    if (!mesh->vao) continue;
    glDeleteVertexArrays(1, &mesh->vao);
    glDeleteBuffers(2, mesh->buffers);
  }
}

void MeshLibrary::Build() {
  auto upload = [](const MeshData& data, GpuMesh& mesh) {
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(2, mesh.buffers);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    // The vertex array stores this binding, so it must be made while the array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(GLushort)),
                 data.indices.data(), GL_STATIC_DRAW);
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    glBindVertexArray(0);
  };
  upload(MakeBox(), _meshes[static_cast<int>(MeshKind::Box)]);
  upload(MakeSphere(40, 20), _meshes[static_cast<int>(MeshKind::Sphere)]);
  upload(MakeCylinder(32), _meshes[static_cast<int>(MeshKind::Cylinder)]);
  upload(MakeQuad(), _meshes[static_cast<int>(MeshKind::Quad)]);

  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  const GLushort order[] = {0, 1, 2, 0, 2, 3};
  glGenVertexArrays(1, &_quad2D.vao);
  glGenBuffers(2, _quad2D.buffers);
  glBindVertexArray(_quad2D.vao);
  glBindBuffer(GL_ARRAY_BUFFER, _quad2D.buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // Stride 0 means tightly packed pairs; a shader that reads a z gets 0.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quad2D.buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof order, order, GL_STATIC_DRAW);
  _quad2D.indexCount = 6;
  glBindVertexArray(0);
}

void MeshLibrary::Draw(MeshKind kind) const {
  // The enumerator is the index, so MeshKind may hold no more kinds than _meshes has places.
  const auto& mesh = _meshes[static_cast<int>(kind)];
  glBindVertexArray(mesh.vao);
  glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr);
}

void MeshLibrary::DrawQuad2D() const {
  glBindVertexArray(_quad2D.vao);
  glDrawElements(GL_TRIANGLES, _quad2D.indexCount, GL_UNSIGNED_SHORT, nullptr);
}

}  // namespace engine
