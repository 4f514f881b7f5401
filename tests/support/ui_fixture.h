#pragma once
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/scene/component.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/pointer_event_data.h"
#include "tests/support/engine_fixture.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Records the pointer events it receives as "down:Object", "begin", "drag", "end", "click",
// with the event positions. DropDrag makes begin-drag drop the gesture.
class PointerLog : public engine::Component {
 public:
  bool DropDrag = false;
  int Clicks = 0;
  std::vector<std::string> Log;
  std::vector<engine::PointerEventData> Data;
  std::vector<long> Frames;  // the engine frame of each entry

  void Reflect(engine::FieldBinder& f) override {
    f.Field("DropDrag", DropDrag);
    f.Handler("Clicked", [this] { ++Clicks; });
  }
  bool HandlesPointerEvents() const override { return true; }
  void OnPointerDown(engine::PointerEventData& d) override { Record("down", d); }
  void OnPointerClick(engine::PointerEventData& d) override { Record("click", d); }
  void OnBeginDrag(engine::PointerEventData& d) override {
    Record("begin", d);
    if (DropDrag) d.PointerDrag = nullptr;
  }
  void OnDrag(engine::PointerEventData& d) override { Record("drag", d); }
  void OnEndDrag(engine::PointerEventData& d) override { Record("end", d); }

 private:
  void Record(const std::string& what, const engine::PointerEventData& d) {
    Log.push_back(what);
    Data.push_back(d);
    Frames.push_back(engine::EngineOf(*this).FrameCount());
  }
};

// Pointer input queued by a test for the next frame.
class PointerScript : public engine::InputSource {
 public:
  void Down(engine::Vec2 at) { _queued.push_back({engine::PointerInput::Kind::Down, at}); }
  void Move(engine::Vec2 at) { _queued.push_back({engine::PointerInput::Kind::Move, at}); }
  void Up(engine::Vec2 at) { _queued.push_back({engine::PointerInput::Kind::Up, at}); }
  void Deliver(long, engine::Input& input) override {
    for (auto& event : _queued) input.QueuePointer(event);
    _queued.clear();
  }

 private:
  std::vector<engine::PointerInput> _queued;
};

// A UI element: a RectTransform of fixed size at a position from the anchors' point.
inline nlohmann::json UiElement(const std::string& name, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                                nlohmann::json components = nlohmann::json::object(),
                                nlohmann::json children = nlohmann::json::array()) {
  components["RectTransform"] = {{"AnchorMin", {anchor.x, anchor.y}},
                                 {"AnchorMax", {anchor.x, anchor.y}},
                                 {"AnchoredPosition", {position.x, position.y}},
                                 {"SizeDelta", {size.x, size.y}}};
  return {{"name", name}, {"components", components}, {"children", children}};
}

inline nlohmann::json CanvasObject(const std::string& name, nlohmann::json children, int sortOrder = 0,
                                   nlohmann::json components = nlohmann::json::object()) {
  components["Canvas"] = {{"SortOrder", sortOrder}};
  return {{"name", name}, {"components", components}, {"children", children}};
}

// An engine fixture whose scenes may use PointerLog and whose tests queue pointer input.
class UiFixture : public EngineFixture {
 protected:
  UiFixture() {
    Engine().Registry().Register<PointerLog>();
    Engine().AddInputSource(&Pointer);
  }

  // Down, moves and up, each in a frame of its own.
  void Press(engine::Vec2 at) {
    Pointer.Down(at);
    Frames(1);
  }
  void MoveTo(engine::Vec2 at) {
    Pointer.Move(at);
    Frames(1);
  }
  void Release(engine::Vec2 at) {
    Pointer.Up(at);
    Frames(1);
  }
  void Tap(engine::Vec2 at) {
    Press(at);
    Release(at);
  }

  PointerScript Pointer;
};
