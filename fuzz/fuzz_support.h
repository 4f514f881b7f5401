#pragma once
// Shared by the libFuzzer targets: each reads one kind of file the game takes from outside and
// must answer every input with a result or an error, never a crash, a hang or a leak.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzz {

// A folder of this process's own under the system's temporary folder, emptied at exit.
const std::filesystem::path& Scratch();
void WriteFile(const std::filesystem::path& path, const std::string& text);
std::string Text(const uint8_t* data, size_t size);

// Stops the run with a message when an invariant of the reader breaks (libFuzzer then keeps the
// input as a crash).
void Require(bool condition, const std::string& what);

}  // namespace fuzz
