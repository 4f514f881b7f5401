#pragma once
#include <functional>
#include <type_traits>
#include <vector>

namespace engine {

class Component;

// The empty argument record of an event.
struct EventArgs {
  virtual ~EventArgs() = default;
};

// A multicast notification: subscribers are called in subscription order with the sender and an
// argument record. An event without subscribers is not raised. A subscriber added while the event
// is being raised is first called at the next raise.
template <class Args = EventArgs>
class Event {
 public:
  using Handler = std::function<void(Component* sender, const Args& args)>;

  void Subscribe(Handler handler) { _handlers.push_back(std::move(handler)); }
  // A method of `target` that needs nothing of the event, or one taking the sender and the
  // arguments: `ball->BallDied.Subscribe(this, &CameraBehaviour::Ball_BallDied)`.
  template <class T, class C>
  requires std::is_base_of_v<C, T>
  void Subscribe(T* target, void (C::*method)()) {
    Subscribe([target, method](Component*, const Args&) { (target->*method)(); });
  }
  template <class T, class C>
  requires std::is_base_of_v<C, T>
  void Subscribe(T* target, void (C::*method)(Component* sender, const Args& args)) {
    Subscribe([target, method](Component* sender, const Args& args) { (target->*method)(sender, args); });
  }
  bool HasSubscribers() const { return !_handlers.empty(); }
  size_t SubscriberCount() const { return _handlers.size(); }

  void Raise(Component* sender, const Args& args = Args{}) const {
    if (_handlers.empty()) return;
    auto handlers = _handlers;  // a handler may subscribe more
    for (auto& handler : handlers) handler(sender, args);
  }

 private:
  std::vector<Handler> _handlers;
};

}  // namespace engine
