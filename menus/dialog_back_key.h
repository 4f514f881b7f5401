#pragma once
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/scene/component.h"

// Whether the back key went down in this frame; a dialog that answers it takes the press, so the
// screen under it (the main menu, which quits on it) does not see it too, whichever ticks first.
inline bool TakeBackKeyPress(engine::Component& dialog) {
  engine::Input& input = engine::EngineOf(dialog).GetInput();
  if (!input.BackKeyDown()) return false;
  input.ConsumeBackKey();
  return true;
}
