#pragma once
// Shared by the libFuzzer targets: each reads one kind of file the game takes from outside and
// must answer every input with a result or an error, never a crash, a hang or a leak.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {
class Engine;
class ReplayInputSource;
}  // namespace engine

namespace fuzz {

// A folder of this process's own under the system's temporary folder, emptied at exit.
const std::filesystem::path& Scratch();
void WriteFile(const std::filesystem::path& path, const std::string& text);
std::string Text(const uint8_t* data, size_t size);

// Stops the run with a message when an invariant of the reader breaks (libFuzzer then keeps the
// input as a crash).
void Require(bool condition, const std::string& what);

// A headless engine at 1/60 s a frame with a scene of one object named `objectName`, made at the
// first call and never destroyed: it outlives the process-wide values it uses (exit order is not
// ours).
engine::Engine& HeadlessEngine(const std::string& sceneName, const std::string& objectName);

// Delivers a replay's frames 1 to `lastFrame` to the engine's input, as the loop would.
void DeliverFrames(engine::ReplayInputSource& replay, engine::Engine& engine, long lastFrame);

}  // namespace fuzz
