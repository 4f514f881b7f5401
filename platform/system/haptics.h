#pragma once

namespace engine {

// A short vibration of the device, where it has one: the browser build asks the page
// (navigator.vibrate, which phones' browsers honour and the others ignore). A desktop has nothing
// to shake, so there it does nothing; every request is traced ("haptic") all the same.
class Haptics {
 public:
  static void Pulse(int milliseconds);
};

}  // namespace engine
