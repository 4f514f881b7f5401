#pragma once
#include <string>

namespace engine {

// Reads the current GL draw buffer (width x height pixels) and writes it as an RGB PNG, top row
// first. False with a message when the file cannot be written.
bool WriteFramebufferPng(const std::string& path, int width, int height, std::string& error);

}  // namespace engine
