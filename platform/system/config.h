#pragma once

// The application's identity as the operating system and the store know it.
namespace engine::Config {

inline constexpr const char* PackageIdentifier = "com.quillmere.game";

}  // namespace engine::Config
