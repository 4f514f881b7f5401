#pragma once
namespace engine {

// The one installed implementation of a platform service (game services, ads), found by the game
// through the service's Current(); until the platform installs one it is `Fallback`, a version
// that does nothing and never fails loudly (the service registers Use(nullptr) with the process
// state, so a reset puts it back). Not owned: the platform keeps what it installs alive while
// installed.
template <class Service, class Fallback>
class InstalledService {
 public:
  Service& Current() const { return *_current; }
  // nullptr puts the fallback back.
  void Use(Service* service) { _current = service ? service : &_fallback; }

 private:
  Fallback _fallback;
  Service* _current = &_fallback;
};

}  // namespace engine
