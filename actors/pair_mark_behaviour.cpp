#include "actors/pair_mark_behaviour.h"

#include "platform/render/mesh_renderer.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

#include <algorithm>
#include <string>
#include <vector>

using engine::Vec2;

void PairMarkBehaviour::Reflect(engine::FieldBinder& f) {
  f.Field("Mark", Mark);
  // A die's face: a pair's mark is read at a glance by its pips.
  f.Check("Mark", Mark >= 1 && Mark <= 6, "a pair mark from 1 to 6");
  f.Field("SymbolOn", SymbolOn);
  f.Field("Ring", Ring);
  f.Field("RingSize", RingSize);
  f.Field("PipSize", PipSize);
  f.Field("Spread", Spread);
  f.Field("Depth", Depth);
  f.Field("RingDepth", RingDepth);
}

// Six colours apart from the portals' orange and blue and the pads' red and green.
engine::Color PairMarkBehaviour::MarkColour(int mark) {
  static const engine::Color Colours[] = {
      {1.00f, 1.00f, 1.00f, 1.0f},  // 1 white
      {1.00f, 0.88f, 0.40f, 1.0f},  // 2 yellow
      {1.00f, 0.44f, 0.82f, 1.0f},  // 3 magenta
      {0.66f, 0.55f, 1.00f, 1.0f},  // 4 violet
      {0.56f, 0.94f, 0.64f, 1.0f},  // 5 mint
      {1.00f, 0.62f, 0.55f, 1.0f},  // 6 salmon
  };
  return Colours[(std::clamp(mark, 1, 6) - 1)];
}

std::vector<Vec2> PairMarkBehaviour::PipLayout(int mark) {
  switch (std::clamp(mark, 1, 6)) {
    case 1:
      return {{0, 0}};
    case 2:
      return {{-1, 1}, {1, -1}};
    case 3:
      return {{-1, 1}, {0, 0}, {1, -1}};
    case 4:
      return {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    case 5:
      return {{-1, 1}, {1, 1}, {0, 0}, {-1, -1}, {1, -1}};
    default:
      return {{-1, 1}, {1, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}};
  }
}

void PairMarkBehaviour::Start() {
  engine::SceneObject& on = SymbolOn ? *SymbolOn : Object();
  engine::Color colour = MarkColour(Mark);
  if (Ring) {
    // A disc of the mark's colour just behind a portal's face shows as a ring around it.
    auto& ring = GetScene().CreateObject("mark_ring", &on);
    ring.GetTransform().SetLocalPosition({0.0f, 0.0f, -RingDepth});
    ring.GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    ring.GetTransform().SetLocalScale({RingSize, 0.02f, RingSize});
    auto* renderer = ring.AddComponent<engine::MeshRenderer>();
    renderer->Mesh = engine::MeshKind::Cylinder;
    renderer->Material = engine::MaterialKind::Emissive;
    renderer->Colour = colour;
  }
  int index = 0;
  for (Vec2 place : PipLayout(Mark)) {
    auto& pip = GetScene().CreateObject("mark_pip" + std::to_string(++index), &on);
    pip.GetTransform().SetLocalPosition({place.x * Spread, place.y * Spread, -Depth});
    pip.GetTransform().SetLocalScale(engine::Vec3(PipSize));
    auto* renderer = pip.AddComponent<engine::MeshRenderer>();
    renderer->Mesh = engine::MeshKind::Sphere;
    renderer->Material = engine::MaterialKind::Emissive;
    renderer->Colour = colour;
  }
}
