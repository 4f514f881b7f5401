#pragma once
#include "platform/backend/desktop_backend.h"
#include "platform/system/backend.h"

#include <memory>

namespace engine {

// The page's canvas: SDL's window in a browser (WebGL 2, the page's touch, mouse and keys),
// plus the browser's back button as the back key.
std::unique_ptr<Backend> MakeWebBackend(const WindowSettings& settings);

// Whether a press of the browser's back button reached the game since the last call.
bool TakeDeliveredBackPress();

}  // namespace engine
