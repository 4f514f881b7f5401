#include "platform/render/animator.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/scene/component_registry.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
  registry.Register<Camera>("Camera");
  registry.Register<Light>("Light");
  registry.Register<MeshRenderer>("MeshRenderer");
  registry.Register<BlobShadow>("BlobShadow");
  registry.Register<ParticleEffect>("ParticleEffect");
  registry.Register<Animator>("Animator");
}

}  // namespace engine
