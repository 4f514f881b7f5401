#pragma once
#include "platform/scene/component.h"
#include "platform/scene/math.h"

#include <vector>

namespace engine {
class SceneObject;
}

// The mark that pairs pieces of a level: an entrance with its exit, a button with its doors. Both
// ends carry the same Mark, drawn as that many pips (1 to 6, laid out as on a die) in the mark's
// own colour, and for portals a ring of that colour, so the pairing never rests on orange against
// blue or red against green alone. Built at start on SymbolOn (default: its own object), in that
// object's local x-y plane, on the side its -z faces (the viewer's).
class PairMarkBehaviour : public engine::Component {
 public:
  // Designer-set.
  int Mark = 1;                             // 1 to 6
  engine::SceneObject* SymbolOn = nullptr;  // unscaled, so the pips stay round
  bool Ring = false;                        // a ring of the mark's colour behind the symbol
  float RingSize = 1.4f;                    // world units across
  float PipSize = 0.16f;                    // world units across
  float Spread = 0.22f;                     // world units from the centre to a corner pip, per axis
  float Depth = 0.08f;                      // world units toward the viewer, of the pips
  float RingDepth = -0.04f;                 // of the ring (negative: behind SymbolOn's plane)

  void Reflect(engine::FieldBinder& f) override;
  void Start() override;

  static engine::Color MarkColour(int mark);
  // The pips' places as on a die face, in units of Spread.
  static std::vector<engine::Vec2> PipLayout(int mark);
};
