#pragma once
#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace engine {

// Unit meshes, scaled by the object's scale: a 1 x 1 x 1 box, a sphere of diameter 1, a cylinder
// of diameter 1 and height 1 along y, a 1 x 1 quad in the xy plane facing -z.
enum class MeshKind { Box, Sphere, Cylinder, Quad };
inline constexpr std::initializer_list<const char*> MeshKindNames = {"Box", "Sphere", "Cylinder", "Quad"};

// Opaque: lit and solid. Translucent: lit, blended with its alpha, drawn after the opaque ones.
// Emissive: unlit, glowing in its colour (portals, the goal, pads).
enum class MaterialKind { Opaque, Translucent, Emissive };
inline constexpr std::initializer_list<const char*> MaterialKindNames = {"Opaque", "Translucent", "Emissive"};

// Band: one band around the mesh's local equator (the ball's roll shows). Hazard: diagonal stripes
// fixed in the world, whatever the mesh's scale (death zones read as danger without their colour).
enum class StripeKind { Band, Hazard };
inline constexpr std::initializer_list<const char*> StripeKindNames = {"Band", "Hazard"};

// Draws its object's mesh. Bodies are drawn where the physics interpolated them.
class MeshRenderer : public Component {
 public:
  MeshKind Mesh = MeshKind::Box;
  MaterialKind Material = MaterialKind::Opaque;
  Color Colour{1.0f};  // field "Color"
  // Stripes in this colour (alpha 0: none), of the kind Stripe says.
  Color StripeColour{0.0f};  // field "StripeColor"
  StripeKind Stripe = StripeKind::Band;
  Vec3 Offset{0.0f};    // local offset of the mesh, in the object's unscaled units
  Vec3 Size{1.0f};      // extra scale of the mesh on top of the object's scale
  bool Visible = true;  // the renderer's visible flag: hidden objects still simulate

  void Reflect(FieldBinder& f) override;
};

}  // namespace engine
