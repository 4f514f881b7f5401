/*
 * Binds the renderer's fields to their names; the three enum fields also pass their name lists,
 * which follow the enumerators' order.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/scene/field_binder.h"

namespace engine {

void MeshRenderer::Reflect(FieldBinder& f) {
  f.Field("Mesh", Mesh, MeshKindNames);
  f.Field("Material", Material, MaterialKindNames);
  f.Field("Color", Colour);
  f.Field("StripeColor", StripeColour);
  f.Field("Stripe", Stripe, StripeKindNames);
  f.Field("Offset", Offset);
  f.Field("Size", Size);
  f.Field("Visible", Visible);
}

}  // namespace engine
