#pragma once
#include "platform/scene/event.h"

namespace engine {
class SceneObject;
}

// What a portal's sensor tells its orange portal: the body that entered.
struct PortalHitEventArgs : engine::EventArgs {
  engine::SceneObject* Ball = nullptr;
};
