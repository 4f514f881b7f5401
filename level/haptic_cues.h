#pragma once

// The level's vibrations: one short pulse when an attempt ends, a longer one for a death than for
// the goal, while the player's Haptics setting is on (the options dialog's vibration toggle).
namespace HapticCues {

constexpr int GoalMilliseconds = 40;
constexpr int DeathMilliseconds = 120;

void Pulse(int milliseconds);

}  // namespace HapticCues
