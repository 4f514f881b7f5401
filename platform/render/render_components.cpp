/*
 * Hands the six render component types to the registry it is given, one Register call each. A
 * further type joins them by including its header here and adding its own call.
 */
#include "platform/render/render_components.h"

#include "platform/render/animator.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/scene/component_registry.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
  registry.Register<Camera>();
  registry.Register<Light>();
  registry.Register<MeshRenderer>();
  registry.Register<BlobShadow>();
  registry.Register<ParticleEffect>();
  registry.Register<Animator>();
}

}  // namespace engine
