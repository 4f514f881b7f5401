/*
 * Ignores the window settings and hands back a new headless backend.
 */
#include "platform/render/desktop_backend.h"

namespace engine {

std::unique_ptr<Backend> MakeDesktopBackend(const WindowSettings&) { return std::make_unique<HeadlessBackend>(); }

}  // namespace engine
