#pragma once
#include "platform/scene/component.h"

// A death zone: a solid collider that kills the main ball when it strikes it. Trigger entries
// are not handled, so a death zone built as a trigger volume kills nothing.
class DieSensorBehaviour : public engine::Component {
 public:
  void OnCollisionBegin(const engine::Collision& collision) override;
};
