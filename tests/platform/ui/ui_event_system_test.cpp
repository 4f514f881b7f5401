/*
 * Sends simulated touches into loaded UI scenes and checks which object's handler gets each
 * pointer event, and in what order. Each test builds a scene as JSON, loads it, sends presses,
 * moves and releases through the fixture, then reads the PointerLog components, which record event
 * names, event data and bound calls. The hit and gesture tests share one scene, the button and
 * toggle tests another. Both depend on element positions and array order, so moving an element
 * changes the expected receivers.
 */
#include "platform/ui/ui_event_system.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"
#include "tests/support/ui_fixture.h"

using namespace engine;
using nlohmann::json;

namespace {

json RaycastImage(bool catches = true) { return {{"RaycastTarget", catches}}; }

// A HUD that takes every touch nothing else takes, a panel with a child image, a sibling drawn
// later that overlaps the panel's left edge, a see-through image over a corner handler, an
// inactive handler, and a popup on a canvas with a higher sort order placed earlier in the scene.
json HitScene() {
  // Children are listed back to front, so the later one wins where two overlap. With the canvas
  // centre at (540, 960), Back covers x 240 to 840 and y 660 to 1260, Later x 190 to 290, and
  // Popup x 740 to 940 and y 1160 to 1360. The tap points rely on these overlaps.
  json hudChildren = json::array({
      UiElement("Back", {0.5f, 0.5f}, {0, 0}, {600, 600}, {{"Image", RaycastImage()}, {"PointerLog", json::object()}},
                json::array({UiElement("Front", {0.5f, 0.5f}, {0, 0}, {200, 200}, {{"Image", RaycastImage()}})})),
      UiElement("Later", {0.5f, 0.5f}, {-300, 0}, {100, 100},
                {{"Image", RaycastImage()}, {"PointerLog", json::object()}}),
      UiElement("Corner", {0, 0}, {150, 150}, {300, 300}, {{"Image", RaycastImage()}, {"PointerLog", json::object()}}),
      UiElement("Glass", {0, 0}, {150, 150}, {300, 300}, {{"Image", RaycastImage(false)}}),
      UiElement("Hidden", {0.5f, 1.0f}, {0, -200}, {1080, 400},
                {{"Image", RaycastImage()}, {"PointerLog", json::object()}}),
  });
  // Index 4 is Hidden; an element inserted before it would shift the index and switch off the
  // wrong one.
  hudChildren[4]["active"] = false;
  json popup = CanvasObject("Overlay",
                            json::array({UiElement("Popup", {0.5f, 0.5f}, {300, 300}, {200, 200},
                                                   {{"Image", RaycastImage()}, {"PointerLog", json::object()}})}),
                            1);
  // Overlay is on top although it comes first, which shows that sort order decides and not scene
  // order. Hud is therefore objects[1], an index that another test uses.
  return {{"objects", json::array({popup, CanvasObject("Hud", hudChildren, 0, {{"PointerLog", json::object()}})})}};
}

class UiEventSystemTest : public UiFixture {
 protected:
  // The names of the objects whose logs got a pointer-down.
  std::vector<std::string> PressedObjects() {
    // A name is added once per "down", so comparing the whole list also catches a second receiver
    // or a repeated press.
    std::vector<std::string> names;
    for (auto* log : CurrentScene().FindAll<PointerLog>(true)) {
      for (auto& entry : log->Log) {
        if (entry == "down") names.push_back(log->Object().Name());
      }
    }
    return names;
  }
  void ClearLogs() {
    for (auto* log : CurrentScene().FindAll<PointerLog>(true)) log->Log.clear();
  }
};

TEST_F(UiEventSystemTest, PressGoesToTheNearestHandlerOfTheTopmostElement) {
  Load(HitScene());
  struct Case {
    const char* what;
    Vec2 at;
    const char* receiver;
  };
  const Case cases[] = {
      {"a child image without a handler passes to its parent", {540, 960}, "Back"},
      {"the parent itself", {700, 700}, "Back"},
      {"a later sibling is on top of an earlier one", {260, 960}, "Later"},
      {"a higher sort order is on top, whatever the scene order", {800, 1200}, "Popup"},
      {"an image that is no raycast target is transparent", {100, 100}, "Corner"},
      {"an inactive element is skipped", {540, 1800}, "Hud"},
      {"nothing else: the canvas's own handler", {1000, 100}, "Hud"},
      {"the very corner of the canvas", {0, 0}, "Corner"},
  };
  for (const auto& c : cases) {
    ClearLogs();
    Tap(c.at);
    EXPECT_EQ(PressedObjects(), std::vector<std::string>{c.receiver}) << c.what;
    EXPECT_EQ(UiEventSystem::PressTargetAt(CurrentScene(), c.at), &Object(c.receiver)) << c.what;
  }
  // The press target at this point is Back: the topmost element is found first, and its handler is
  // then looked for up through the parents.
  EXPECT_EQ(UiEventSystem::TopmostElementAt(CurrentScene(), {540, 960}), &Object("Front"));
}

// Later is deactivated as an object, while Popup stays active but its image stops being a raycast
// target and its log is disabled. Both tap points also lie inside Back's square, so Back gets both
// presses.
TEST_F(UiEventSystemTest, AnElementTurnedOffMidGameStopsCatchingTouches) {
  Load(HitScene());
  Object("Later").SetActive(false);
  Object("Popup").GetComponent<Image>()->RaycastTarget = false;
  Object("Popup").GetComponent<PointerLog>()->SetEnabled(false);
  Tap({260, 960});
  Tap({800, 1200});
  EXPECT_EQ(PressedObjects(), (std::vector<std::string>{"Back", "Back"}));
}

// One gesture after a press at (540, 960): the moves, the release point and the names Back should
// have logged. With dropDrag the log component gives up the drag at "begin", so no "drag" or "end"
// follows.
struct GestureCase {
  const char* what;
  bool dropDrag;
  std::vector<Vec2> moves;
  Vec2 up;
  std::vector<std::string> log;
};

TEST_F(UiEventSystemTest, GesturesDeliverTheirEventsInOrder) {
  // The 10 pixels count from the press point, not from the previous move. So (540, 969) at 9 and
  // (546, 966) at about 8.5 still allow a click, while (545, 960) and (550, 960) reach 10 in two
  // steps of 5. The move that gets there gives both "begin" and "drag".
  const GestureCase cases[] = {
      {"a tap clicks", false, {}, {540, 960}, {"down", "click"}},
      {"moves under the threshold still click", false, {{545, 960}, {540, 969}}, {546, 966}, {"down", "click"}},
      {"the threshold begins the drag; no click after it",
       false,
       {{545, 960}, {550, 960}, {600, 960}},
       {600, 960},
       {"down", "begin", "drag", "drag", "end"}},
      {"diagonal: 6, 8 is exactly 10 pixels", false, {{546, 968}}, {546, 968}, {"down", "begin", "drag", "end"}},
      {"an up far from the last move moves there first", false, {}, {800, 960}, {"down", "begin", "drag", "end"}},
      {"a dropped drag delivers nothing more", true, {{600, 960}, {700, 960}}, {700, 960}, {"down", "begin"}},
  };
  for (const auto& c : cases) {
    Load(HitScene());
    auto& back = Get<PointerLog>("Back");
    back.DropDrag = c.dropDrag;
    Press({540, 960});
    for (Vec2 at : c.moves) MoveTo(at);
    Release(c.up);
    EXPECT_EQ(back.Log, c.log) << c.what;
    EXPECT_TRUE(Get<PointerLog>("Hud").Log.empty()) << c.what;
    for (auto& data : back.Data) {
      EXPECT_EQ(data.PressPosition, Vec2(540, 960)) << c.what;
      EXPECT_EQ(data.PointerPress, &Object("Back")) << c.what;
    }
    // The last event normally carries the release point. After a dropped drag the last one is
    // "begin", sent at the first move, so its position is (600, 960) and not (700, 960).
    EXPECT_EQ(back.Data.back().Position, c.dropDrag ? c.moves.front() : c.up) << c.what;
  }
}

// Data runs parallel to Log: 0 is the press, 1 the begin, 2 and 3 the drags, 4 the end. Delta is
// the step from the previous position: 560 - 540 = 20, then 900 - 560 = 340 and 1500 - 960 = 540.
// The last point is outside Back's square, yet Back still gets the drag and its end.
TEST_F(UiEventSystemTest, DragEventsCarryPositionsAndDeltasAndStayWithTheirTarget) {
  Load(HitScene());
  auto& back = Get<PointerLog>("Back");
  Press({540, 960});
  MoveTo({560, 960});   // begin-drag and drag
  MoveTo({900, 1500});  // over the popup: the drag stays with the panel
  Release({900, 1500});
  ASSERT_EQ(back.Log, (std::vector<std::string>{"down", "begin", "drag", "drag", "end"}));
  EXPECT_EQ(back.Data[1].Position, Vec2(560, 960));
  EXPECT_EQ(back.Data[2].Delta, Vec2(20, 0));
  EXPECT_EQ(back.Data[3].Delta, Vec2(340, 540));
  EXPECT_EQ(back.Data[4].Position, Vec2(900, 1500));
  EXPECT_EQ(back.Data[4].PointerDrag, &Object("Back"));
  EXPECT_TRUE(Get<PointerLog>("Popup").Log.empty());
}

// Later ends at x = 290, so the press at 295 hits Back and the release at 287 hits Later. A click
// needs the same press target at both ends, so neither object gets one.
TEST_F(UiEventSystemTest, ReleasingOverAnotherElementIsNoClick) {
  Load(HitScene());
  Press({295, 960});    // the panel, just right of the later sibling
  Release({287, 960});  // 8 pixels left: no drag, but over the sibling
  EXPECT_EQ(Get<PointerLog>("Back").Log, std::vector<std::string>{"down"});
  EXPECT_TRUE(Get<PointerLog>("Later").Log.empty());
}

// All five events are queued before a single frame runs. Looking only at the pointer's final state
// would lose the first gesture, and its Up must end it before the next Down picks a new target.
TEST_F(UiEventSystemTest, EventsOfOneFrameAreHandledInOrder) {
  Load(HitScene());
  Pointer.Down({540, 960});
  Pointer.Move({600, 960});
  Pointer.Up({600, 960});
  Pointer.Down({260, 960});
  Pointer.Up({260, 960});
  Frames(1);
  EXPECT_EQ(Get<PointerLog>("Back").Log, (std::vector<std::string>{"down", "begin", "drag", "end"}));
  EXPECT_EQ(Get<PointerLog>("Later").Log, (std::vector<std::string>{"down", "click"}));
}

TEST_F(UiEventSystemTest, MovesAndUpsWithoutAPressAreIgnored) {
  Load(HitScene());
  MoveTo({540, 960});
  Release({540, 960});
  EXPECT_TRUE(PressedObjects().empty());
  EXPECT_TRUE(Get<PointerLog>("Back").Log.empty());
}

// Destroys its object on pointer-down, or loads another scene on click.
class Wrecker : public Component {
 public:
  bool LoadOnClick = false;
  void Reflect(FieldBinder& f) override { f.Field("LoadOnClick", LoadOnClick); }
  bool HandlesPointerEvents() const override { return true; }
  void OnPointerDown(PointerEventData&) override {
    if (!LoadOnClick) GetScene().Destroy(Object());
  }
  void OnPointerClick(PointerEventData&) override {
    std::string error;
    // The new canvas carries a log so that a touch left over from the old scene would show up
    // there.
    json next = {{"objects", json::array({CanvasObject("Next", json::array(), 0, {{"PointerLog", json::object()}})})}};
    EXPECT_TRUE(engine::EngineOf(*this).LoadSceneFromJson("Scenes/Tests/Next", next, error)) << error;
  }
};

TEST_F(UiEventSystemTest, HandlersMayDestroyTheirObjectOrReplaceTheScene) {
  Engine().Registry().Register<Wrecker>();
  json scene = HitScene();
  // objects[1] is Hud; its child 0 is Back, which destroys itself, and child 1 is Later, which
  // loads the next scene.
  scene["objects"][1]["children"][0]["components"]["Wrecker"] = json::object();
  scene["objects"][1]["children"][1]["components"]["Wrecker"] = {{"LoadOnClick", true}};
  Load(scene);
  // The panel destroys itself on the press; the gesture goes on in later frames without it.
  Press({540, 960});
  EXPECT_EQ(CurrentScene().Find("Back"), nullptr);
  MoveTo({600, 960});
  MoveTo({700, 960});
  Release({700, 960});
  // The moves went past the drag threshold with Back gone; the canvas must not inherit the rest of
  // the gesture.
  EXPECT_TRUE(Get<PointerLog>("Hud").Log.empty());
  // The sibling's click replaces the scene in the middle of the frame's events.
  Pointer.Down({260, 960});
  Pointer.Up({260, 960});
  Pointer.Down({260, 960});
  Pointer.Up({260, 960});
  Frames(1);
  EXPECT_EQ(CurrentScene().Name(), "Scenes/Tests/Next");
  // The second press and release were queued for the old scene and must not reach the new one. The
  // tap that follows shows that its canvas does take touches.
  EXPECT_TRUE(Get<PointerLog>("Next").Log.empty());
  Tap({10, 10});
  EXPECT_EQ(Get<PointerLog>("Next").Log, (std::vector<std::string>{"down", "click"}));
}

// Play covers x 340 to 740 and y 860 to 1060; Sound is centred on (540, 1360). Both bind to the
// same method of the canvas's PointerLog, whose Clicks count is separate from its event log, so a
// test can tell a bound call from a touch that reached the canvas.
json ButtonScene(bool interactable) {
  json button = UiElement("Play", {0.5f, 0.5f}, {0, 0}, {400, 200},
                          {{"Image", json::object()},
                           {"Button",
                            {{"Interactable", interactable},
                             {"OnClick", {{"object", "Hud"}, {"component", "PointerLog"}, {"method", "Clicked"}}}}}});
  json toggle =
      UiElement("Sound", {0.5f, 0.5f}, {0, 400}, {200, 200},
                {{"Image", json::object()},
                 {"Toggle",
                  {{"IsOn", true},
                   {"Graphic", "Check"},
                   {"OnValueChanged", {{"object", "Hud"}, {"component", "PointerLog"}, {"method", "Clicked"}}}}}},
                json::array({UiElement("Check", {0.5f, 0.5f}, {0, 0}, {100, 100}, {{"Image", json::object()}})}));
  return {{"objects",
           json::array({CanvasObject("Hud", json::array({button, toggle}), 0, {{"PointerLog", json::object()}})})}};
}

TEST_F(UiEventSystemTest, AButtonClickCallsItsBoundHandlerUnlessNotInteractable) {
  for (bool interactable : {true, false}) {
    Load(ButtonScene(interactable));
    auto& button = Get<Button>("Play");
    int raised = 0;
    button.Clicked.Subscribe([&](Component*, const EventArgs&) { ++raised; });
    Tap({540, 960});
    Tap({600, 1000});
    EXPECT_EQ(Get<PointerLog>("Hud").Clicks, interactable ? 2 : 0) << interactable;
    EXPECT_EQ(raised, interactable ? 2 : 0) << interactable;
    // The button takes the touch either way: nothing reaches the canvas below it.
    EXPECT_TRUE(Get<PointerLog>("Hud").Log.empty()) << interactable;
  }
}

TEST_F(UiEventSystemTest, AButtonMadeNotInteractableOrSwipedOverDoesNotClick) {
  Load(ButtonScene(true));
  auto& button = Get<Button>("Play");
  Press({540, 960});
  button.Interactable = false;
  Release({540, 960});
  Press({540, 960});
  button.Interactable = true;
  // The drag target is looked up apart from the press target: the button took the press, so the
  // canvas logs "begin" without a "down". Being on again does not help the button, since a drag
  // gives no click.
  MoveTo({600, 960});
  Release({600, 960});
  EXPECT_EQ(Get<PointerLog>("Hud").Clicks, 0);
  // A swipe begun on the button is a drag of the canvas behind it, which takes drags.
  EXPECT_EQ(Get<PointerLog>("Hud").Log, (std::vector<std::string>{"begin", "drag", "end"}));
  Get<PointerLog>("Hud").Log.clear();
  // With its component disabled, the button's image still covers the canvas; the canvas gets it.
  button.SetEnabled(false);
  Tap({540, 960});
  EXPECT_EQ(Get<PointerLog>("Hud").Clicks, 0);
  EXPECT_EQ(Get<PointerLog>("Hud").Log, (std::vector<std::string>{"down", "click"}));
}

TEST_F(UiEventSystemTest, AToggleFlipsShowsItsGraphicAndFiresValueChanged) {
  Load(ButtonScene(true));
  auto& toggle = Get<Toggle>("Sound");
  auto& hud = Get<PointerLog>("Hud");
  int raised = 0;
  toggle.ValueChanged.Subscribe([&](Component*, const EventArgs&) { ++raised; });
  Frames(1);
  EXPECT_TRUE(Object("Check").ActiveSelf());
  Tap({540, 1360});
  EXPECT_FALSE(toggle.IsOn);
  EXPECT_FALSE(Object("Check").ActiveSelf());
  EXPECT_EQ(hud.Clicks, 1);
  Tap({540, 1360});
  EXPECT_TRUE(toggle.IsOn);
  EXPECT_TRUE(Object("Check").ActiveSelf());
  EXPECT_EQ(hud.Clicks, 2);
  EXPECT_EQ(raised, 2);
  // From code: SetIsOn notifies on a change only; SetIsOnWithoutNotify never.
  toggle.SetIsOn(true);
  toggle.SetIsOnWithoutNotify(false);
  EXPECT_FALSE(Object("Check").ActiveSelf());
  EXPECT_EQ(hud.Clicks, 2);
  // The silent change left the toggle off, so this is a real change and notifies: 2 becomes 3.
  toggle.SetIsOn(true);
  EXPECT_EQ(hud.Clicks, 3);
  // Not interactable: a tap changes nothing.
  toggle.Interactable = false;
  Tap({540, 1360});
  EXPECT_TRUE(toggle.IsOn);
  EXPECT_EQ(hud.Clicks, 3);
}

// The scene does not mark Check inactive, so the toggle itself has to hide it within the first
// frame.
TEST_F(UiEventSystemTest, AToggleStartsWithItsGraphicMatchingIsOn) {
  json scene = ButtonScene(true);
  scene["objects"][0]["children"][1]["components"]["Toggle"]["IsOn"] = false;
  Load(scene);
  Frames(1);
  EXPECT_FALSE(Object("Check").ActiveSelf());
}

}  // namespace
