/*
 * Checks the player's setting on each call before passing the pulse on.
 */
#include "level/haptic_cues.h"

#include "core/app_settings.h"
#include "platform/system/haptics.h"

void HapticCues::Pulse(int milliseconds) {
  if (AppSettings::Haptics()) engine::Haptics::Pulse(milliseconds);
}
