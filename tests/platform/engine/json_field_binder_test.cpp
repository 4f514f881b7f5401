// A component's designer-set fields read from a scene file: each kind of value lands in its field,
// and each bad value is refused with the scene, the field's JSON path and what was expected.
#include "platform/scene/field_binder.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/probe.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Keep the order in step with the names Reflect lists for Side: a name's place in that list picks
// the value, so "Back" at index 1 gives Facing::Back.
enum class Facing { Front, Back };

// One field of every kind a Reflect can declare, and a handler.
class EveryField : public engine::Component {
 public:
  float Speed = 0.0f;
  int Count = 0;
  bool On = false;
  std::string Label;
  engine::Vec2 Size{0.0f};
  engine::Vec3 Offset{0.0f};
  engine::Vec4 Tint{0.0f};
  std::vector<float> Steps;
  engine::SoundClip Clip;
  // The scene file gives this as an object, a component and a method. "object" may be left out,
  // and the component is then looked for without naming its holder, which is why one case below
  // fails with "no Text in the scene".
  engine::HandlerBinding OnClick;
  // A scene file names the object. The pointer can be filled only once every object exists, so a
  // bad name is reported later than a bad number.
  engine::SceneObject* Target = nullptr;
  std::vector<engine::SceneObject*> Targets;
  Facing Side = Facing::Front;
  // Also given as an object's name, but the object must carry a Probe; one without it is refused.
  Probe* Watcher = nullptr;
  std::vector<Probe*> Watchers;
  // Not a field of the scene file: only the Click handler changes it, which shows that a bound
  // OnClick reached this component.
  int Clicks = 0;

  // The names declared here are the keys a scene may use, and another key is refused as an unknown
  // field. A key left out is no error, so the tests can set one field at a time.
  void Reflect(engine::FieldBinder& f) override {
    f.Field("Speed", Speed);
    f.Field("Count", Count);
    // Must follow the Field call, because the condition is worked out from Count as it stands at
    // this line. A -1 is a valid int and passes Field, then fails here; the text becomes the end
    // of "expected ...".
    f.Check("Count", Count >= 0, "a count of 0 or more");
    f.Field("On", On);
    f.Field("Label", Label);
    f.Field("Size", Size);
    f.Field("Offset", Offset);
    f.Field("Tint", Tint);
    f.Field("Steps", Steps);
    f.Field("Clip", Clip);
    f.Field("OnClick", OnClick);
    f.Field("Target", Target);
    f.Field("Targets", Targets);
    f.Field("Side", Side, {"Front", "Back"});
    f.Field("Watcher", Watcher);
    f.Field("Watchers", Watchers);
    // The name is what a binding gives as its "method". The lambda works on this very component,
    // so the binding is of use only while the component lives.
    f.Handler("Click", [this] { ++Clicks; });
  }
};

class FieldBinding : public EngineFixture {
 protected:
  // Both types have to be registered before a load, since a scene file refers to components by
  // name.
  FieldBinding() {
    Engine().Registry().Register<Probe>();
    Engine().Registry().Register<EveryField>();
  }

  // "A" carries EveryField with `fields`; a root "Watched" and a child "Watched" under "A" carry a
  // Probe each, "Plain" carries nothing.
  static json SceneWith(const json& fields) {
    // The two "Watched" objects share a name, so only the Tag shows which of them a reference
    // found.
    json watched = {{"name", "Watched"}, {"components", {{"Probe", {{"Tag", "root"}}}}}};
    json own = {{"name", "Watched"}, {"components", {{"Probe", {{"Tag", "own"}}}}}};
    return {{"objects",
             {{{"name", "A"}, {"components", {{"EveryField", fields}}}, {"children", {own}}},
              watched,
              {{"name", "Plain"}}}}};
  }
};

TEST_F(FieldBinding, ValuesOfEveryKindLandInTheirFields) {
  Load(SceneWith({{"Speed", 2.5},
                  {"Count", 7},
                  {"On", true},
                  {"Label", "hello"},
                  {"Size", {1, 2}},
                  {"Offset", {1, 2, 3}},
                  {"Tint", "#ff800040"},
                  {"Steps", {0.5, 1.5}},
                  {"Clip", "portal"},
                  {"OnClick", {{"object", "A"}, {"component", "EveryField"}, {"method", "Click"}}},
                  {"Target", "Plain"},
                  {"Targets", {"Plain", "A"}},
                  {"Side", "Back"},
                  {"Watcher", "Watched"},
                  {"Watchers", {"Watched"}}}));
  auto& fields = *Object("A").GetComponent<EveryField>();
  EXPECT_FLOAT_EQ(fields.Speed, 2.5f);
  EXPECT_EQ(fields.Count, 7);
  EXPECT_TRUE(fields.On);
  EXPECT_EQ(fields.Label, "hello");
  EXPECT_EQ(fields.Size, engine::Vec2(1, 2));
  EXPECT_EQ(fields.Offset, engine::Vec3(1, 2, 3));
  // Read in pairs as red ff, green 80, blue 00 and alpha 40: 0x80 is 128 and 0x40 is 64, each
  // divided by 255.
  EXPECT_EQ(fields.Tint, engine::Vec4(1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f));
  EXPECT_EQ(fields.Steps, (std::vector<float>{0.5f, 1.5f}));
  EXPECT_EQ(fields.Clip.Name, "portal");
  EXPECT_EQ(fields.Target, &Object("Plain"));
  EXPECT_EQ(fields.Targets, (std::vector<engine::SceneObject*>{&Object("Plain"), &Object("A")}));
  EXPECT_EQ(fields.Side, Facing::Back);
  ASSERT_NE(fields.Watcher, nullptr);
  EXPECT_EQ(fields.Watcher->Tag, "own") << "the owner's own piece wins over a root of the same name";
  ASSERT_EQ(fields.Watchers.size(), 1u);
  EXPECT_EQ(fields.Watchers[0], fields.Watcher);
  ASSERT_TRUE(fields.OnClick.IsBound());
  // Runs the lambda from Reflect on the component of "A", so Clicks goes from 0 to 1.
  fields.OnClick();
  EXPECT_EQ(fields.Clicks, 1);
}

TEST_F(FieldBinding, ColoursAreReadAsHexOrAsThreeOrFourNumbers) {
  // Without an alpha the colour is opaque, in hex as in numbers. 0x33 is 51 and 51 / 255 = 0.2;
  // likewise 0x66 gives 0.4 and 0x99 gives 0.6.
  struct Case {
    json tint;
    engine::Vec4 expected;
  } cases[] = {
      {"#336699", {0.2f, 0.4f, 0.6f, 1.0f}},
      {"#FFFFFF00", {1.0f, 1.0f, 1.0f, 0.0f}},
      {{0.1, 0.2, 0.3}, {0.1f, 0.2f, 0.3f, 1.0f}},
      {{0.1, 0.2, 0.3, 0.4}, {0.1f, 0.2f, 0.3f, 0.4f}},
  };
  for (const Case& c : cases) {
    // Each load brings a new scene, so "A" is looked up again and no pointer is kept from one case
    // to the next.
    Load(SceneWith({{"Tint", c.tint}}));
    EXPECT_EQ(Object("A").GetComponent<EveryField>()->Tint, c.expected) << c.tint.dump();
  }
}

// The whole message, so that a changed word or a changed order of the checks shows. Values are
// checked as each component is read, then the needs on the own object, then the references, then
// the handlers: a scene with faults of two kinds is refused for the earlier kind.
TEST_F(FieldBinding, EachBadValueIsRefusedAtItsPathWithWhatWasExpected) {
  // EveryField sits on "A", the first object of SceneWith, hence /objects/0. A fault inside an
  // array or a binding adds a further step, as in Offset/1 or OnClick/component.
  const std::string at = "Scenes/Tests/Inline: /objects/0/components/EveryField/";
  // A wrong type and a value out of range get different messages. 1e39 is a number but lies above
  // the largest float, about 3.4e38, and 3000000000 is an integer above 2147483647. The label of
  // 10001 characters is one over the limit.
  struct Case {
    json fields;
    std::string expected;  // after `at`
  } cases[] = {
      {{{"Speed", "fast"}}, "Speed: expected a number, found a string"},
      {{{"Speed", 1e39}}, "Speed: expected a number within the float range"},
      {{{"Count", 1.5}}, "Count: expected an integer, found a number"},
      {{{"Count", 3000000000LL}}, "Count: expected an integer from -2147483648 to 2147483647"},
      {{{"Count", -1}}, "Count: expected a count of 0 or more"},
      {{{"On", 1}}, "On: expected a bool, found a number"},
      {{{"Label", {"a"}}}, "Label: expected a string, found an array"},
      {{{"Label", std::string(10001, 'x')}}, "Label: text longer than 10000 characters"},
      {{{"Size", {1}}}, "Size: expected an array of 2 numbers, found an array"},
      {{{"Offset", {1, "x", 3}}}, "Offset/1: expected a number, found a string"},
      {{{"Tint", "#12345"}}, R"(Tint: expected a colour "#rrggbb" or "#rrggbbaa")"},
      {{{"Tint", {1, 2}}}, "Tint: expected an array of numbers, found an array"},
      {{{"Steps", json::object()}}, "Steps: expected an array of numbers, found an object"},
      {{{"Clip", "whistle"}}, R"(Clip: unknown sound clip "whistle")"},
      {{{"OnClick", "Click"}}, R"(OnClick: expected {"object", "component", "method"}, found a string)"},
      {{{"OnClick", {{"component", "EveryField"}, {"method", "Click"}, {"when", "now"}}}},
       R"(OnClick: unknown key "when")"},
      {{{"OnClick", {{"component", 3}, {"method", "Click"}}}}, "OnClick/component: expected a string, found a number"},
      {{{"OnClick", {{"method", "Click"}}}}, R"(OnClick: needs "component" and "method")"},
      {{{"Side", "Left"}}, R"(Side: unknown value "Left" (one of Front, Back))"},
      {{{"Targets", "Plain"}}, "Targets: expected an array of object names, found a string"},
      {{{"Targets", {3}}}, "Targets/0: expected a string, found a number"},
      {{{"Watchers", {{"name", "Plain"}}}}, "Watchers: expected an array of object names, found an object"},
      {{{"Colour", "red"}}, "Colour: unknown field"},
      // Resolved once every object is built.
      {{{"Target", "Nowhere"}}, R"(Target: no object named "Nowhere")"},
      {{{"Watcher", "Plain"}}, R"(Watcher: object "Plain" has no Probe)"},
      {{{"Watchers", {"Watched", "Plain"}}}, R"(Watchers/1: object "Plain" has no Probe)"},
      {{{"OnClick", {{"object", "Nowhere"}, {"component", "EveryField"}, {"method", "Click"}}}},
       R"(OnClick/object: no object named "Nowhere")"},
      {{{"OnClick", {{"object", "Plain"}, {"component", "EveryField"}, {"method", "Click"}}}},
       R"(OnClick: object "Plain" has no EveryField)"},
      {{{"OnClick", {{"component", "EveryField"}, {"method", "Jump"}}}},
       R"(OnClick: EveryField has no handler "Jump")"},
      {{{"OnClick", {{"component", "Text"}, {"method", "Click"}}}}, "OnClick: no Text in the scene"},
      // Two faults: the earlier kind of check wins, whatever the order of the keys.
      {{{"Speed", "fast"}, {"Target", "Nowhere"}}, "Speed: expected a number, found a string"},
      {{{"Target", "Nowhere"}, {"Count", -1}}, "Count: expected a count of 0 or more"},
      {{{"OnClick", {{"component", "EveryField"}, {"method", "Jump"}}}, {"Target", "Nowhere"}},
       R"(Target: no object named "Nowhere")"},
  };
  // A refused load reports a single fault, so each case gets a scene of its own.
  for (const Case& c : cases) {
    // The dump is cut at 200 characters so that a failure of the long label case does not flood
    // the output.
    EXPECT_EQ(LoadError(SceneWith(c.fields)), at + c.expected) << c.fields.dump().substr(0, 200);
  }
}

}  // namespace
