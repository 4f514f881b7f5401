#pragma once
#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

// A frame-stepped routine: a coroutine that runs at once up to its first `co_await NextFrame{}`,
// then goes on by one step per frame, after the frame tick. It is owned by the component that
// started it (Component::StartRoutine) and ends with it.
//
//   Routine FadeOut() {
//     while (image->color.a < 1) co_await NextFrame{};
//     ...
//   }
class Routine {
 public:
  struct promise_type {
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Destroy();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool Done() const { return !_handle || _handle.done(); }
  void Step() {
    if (!Done()) _handle.resume();
  }

 private:
  explicit Routine(std::coroutine_handle<promise_type> handle) : _handle(handle) {}
  void Destroy() {
    if (_handle) _handle.destroy();
    _handle = {};
  }
  std::coroutine_handle<promise_type> _handle;
};

// Waits until the next frame's routine step.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const noexcept {}
  void await_resume() const noexcept {}
};

}  // namespace engine
