/*
 * Binds the light's colour, intensity and ambient term to their field names.
 */
#include "platform/render/light.h"

#include "platform/scene/field_binder.h"

namespace engine {

void Light::Reflect(FieldBinder& f) {
  f.Field("Color", Colour);
  f.Field("Intensity", Intensity);
  f.Field("Ambient", Ambient);
}

}  // namespace engine
