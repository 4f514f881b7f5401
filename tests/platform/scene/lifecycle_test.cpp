/*
 * Checks the order in which a scene drives its components, and how routines and events behave. The
 * scene tests load objects carrying a Probe, advance whole frames and mostly compare the probe's
 * Log, where its callbacks leave words in the order they ran. The routine tests count through an
 * integer of the test instead, which shows how far a routine got. The Event tests need no scene:
 * they raise an event directly and compare what the subscribers recorded.
 */
#include "platform/scene/event.h"
#include "platform/scene/routine.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/probe.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using nlohmann::json;

namespace {

class Lifecycle : public EngineFixture {
 protected:
  // The scene names its components by class, so Probe has to be registered before any Load.
  Lifecycle() { Engine().Registry().Register<Probe>(); }

  json ProbeScene(bool active = true) {
    return {{"objects", {{{"name", "P"}, {"active", active}, {"components", {{"Probe", json::object()}}}}}}};
  }
};

TEST_F(Lifecycle, StartComesOnceBeforeTheFirstPhysicsAndFrameTicks) {
  Load(ProbeScene());
  auto& probe = Get<Probe>("P");
  EXPECT_EQ(probe.Log, (std::vector<std::string>{"awake", "enable"}));
  Frames(2);  // 2/60 s: one physics step in the second frame
  // A physics step is 0.02 s. The first frame reaches only 0.017 s and has none; the second
  // reaches 0.033 s and has one, ahead of its frame tick.
  EXPECT_EQ(probe.Log, (std::vector<std::string>{"awake", "enable", "start", "frame", "physics", "frame"}));
}

TEST_F(Lifecycle, PhysicsStepsOfAFrameRunBeforeItsFrameTick) {
  Load(ProbeScene());
  Frames(60);
  auto& log = Get<Probe>("P").Log;
  // Sixty frames make one second, which holds 50 steps of 0.02 s, so some frames run no physics at
  // all.
  EXPECT_EQ(Get<Probe>("P").Count("physics"), 50);
  EXPECT_EQ(Get<Probe>("P").Count("frame"), 60);
  // Every physics tick is followed by the frame tick of the frame it ran in.
  for (size_t i = 0; i + 1 < log.size(); ++i) {
    if (log[i] == "physics") {
      EXPECT_TRUE(log[i + 1] == "physics" || log[i + 1] == "frame");
    }
  }
  EXPECT_EQ(Engine().PhysicsStepCount(), 50);
}

TEST_F(Lifecycle, InactiveObjectsNeitherStartNorTickUntilActivated) {
  Load(ProbeScene(false));
  Frames(10);
  auto& probe = Get<Probe>("P");
  // Awake comes on loading even for an inactive object; enable and start wait for the activation.
  EXPECT_EQ(probe.Log, std::vector<std::string>{"awake"});
  Object("P").SetActive(true);
  Frames(1);
  // A log shorter than three entries is compared whole, so a failure prints it instead of reading
  // past its end. Whether a physics step falls in this frame is left open, hence only the first
  // three and the last entry are checked.
  EXPECT_EQ(probe.Log.size() >= 3 ? std::vector<std::string>(probe.Log.begin(), probe.Log.begin() + 3) : probe.Log,
            (std::vector<std::string>{"awake", "enable", "start"}));
  EXPECT_EQ(probe.Log.back(), "frame");
  auto active = TraceLines("active");
  // Only the switch by SetActive is traced; loading the object inactive left no line.
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(active[0]["object"], "P");
  EXPECT_EQ(active[0]["active"], true);
}

TEST_F(Lifecycle, AComponentAddedByCodeStartsBeforeItsFirstTick) {
  Load(ProbeScene());
  Frames(1);
  auto* added = Object("P").AddComponent<Probe>();
  Frames(1);
  ASSERT_GE(added->Log.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(added->Log.begin(), added->Log.begin() + 3),
            (std::vector<std::string>{"awake", "enable", "start"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
  Load({{"objects",
         {{{"name", "A"}, {"components", {{"Probe", json::object()}}}},
          {{"name", "B"}, {"components", {{"Probe", json::object()}}}}}}});
  Frames(1);
  CurrentScene().Destroy(Object("A"));
  EXPECT_EQ(CurrentScene().Find("A"), nullptr);  // no longer found at once
  Frames(1);
  EXPECT_EQ(CurrentScene().Roots().size(), 1u);
  EXPECT_EQ(CurrentScene().Roots()[0]->Name(), "B");
}

// Counts before each wait and adds 100 once past the last, so a finished run differs from one cut
// short: with 3 waits the counter reads 1, 2, 3, then 103. The counter is held by reference and
// must outlive the routine.
engine::Routine CountFrames(int& counter, int waits) {
  for (int i = 0; i < waits; ++i) {
    ++counter;
    co_await engine::NextFrame{};
  }
  counter += 100;
}

TEST_F(Lifecycle, RoutinesStepOncePerFrameAndEndWithTheirComponent) {
  Load(ProbeScene());
  Frames(1);
  int counter = 0;
  auto& probe = Get<Probe>("P");
  probe.StartRoutine(CountFrames(counter, 3));
  EXPECT_EQ(counter, 1);  // ran at once up to its first wait
  Frames(2);
  EXPECT_EQ(counter, 3);
  Frames(1);
  EXPECT_EQ(counter, 103);
  EXPECT_EQ(probe.RunningRoutineCount(), 0u);

  int orphan = 0;
  probe.StartRoutine(CountFrames(orphan, 100));
  CurrentScene().Destroy(Object("P"));
  Frames(3);
  // The 1 comes from StartRoutine itself. The object was destroyed before the next frame, so the
  // routine was never resumed.
  EXPECT_EQ(orphan, 1);
}

// Stops every routine of its component, itself included, then starts a fresh one.
engine::Routine StopEverythingThenStart(engine::Component& owner, int& fresh) {
  // Waiting first lets the test start the second routine, and makes the stop come from inside a
  // resumed routine.
  co_await engine::NextFrame{};
  owner.StopAllRoutines();
  owner.StartRoutine(CountFrames(fresh, 2));
  co_await engine::NextFrame{};
  ADD_FAILURE() << "a stopped routine went on";
}

TEST_F(Lifecycle, ARoutineMayStopAllRoutinesOfItsComponentItselfIncluded) {
  Load(ProbeScene());
  Frames(1);
  auto& probe = Get<Probe>("P");
  int other = 0, fresh = 0;
  // Started first so that it is resumed first: it stops the other routine before that one can
  // count to 2.
  probe.StartRoutine(StopEverythingThenStart(probe, fresh));
  probe.StartRoutine(CountFrames(other, 50));
  Frames(4);
  EXPECT_EQ(other, 1) << "stopped in the frame the first routine stopped everything";
  // The fresh routine has 2 waits: it counts 1 and 2, then adds 100, all within the four frames.
  EXPECT_EQ(fresh, 102) << "the routine started after the stop ran on";
  EXPECT_EQ(probe.RunningRoutineCount(), 0u);
}

TEST(Event, CallsSubscribersInOrderWithSenderAndArguments) {
  struct Args : engine::EventArgs {
    int Value = 0;
  };
  engine::Event<Args> event;
  std::vector<std::string> calls;
  Probe sender;
  event.Subscribe([&](engine::Component* from, const Args& a) {
    calls.push_back("first " + std::to_string(a.Value) + (from == &sender ? " sender" : ""));
    // Subscribing while raised does not call the new handler in this raise.
    event.Subscribe([&](engine::Component*, const Args&) { calls.push_back("late"); });
  });
  event.Subscribe([&](engine::Component*, const Args&) { calls.push_back("second"); });
  Args args;
  args.Value = 7;
  event.Raise(&sender, args);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 7 sender", "second"}));
}

// A component's own method as a subscriber, with or without the sender and arguments.
class Listener : public Probe {
 public:
  struct Args : engine::EventArgs {
    int Value = 0;
  };
  void Plain() { Log.push_back("plain"); }
  // Notes whether the sender is this very object, so the test sees that the pointer arrives
  // unchanged.
  void WithArgs(engine::Component* sender, const Args& args) {
    Log.push_back("args " + std::to_string(args.Value) + (sender == this ? " from itself" : ""));
  }
};

TEST(Event, CallsAMethodOfTheSubscriber) {
  engine::Event<Listener::Args> event;
  Listener listener;
  event.Subscribe(&listener, &Listener::Plain);
  event.Subscribe(&listener, &Listener::WithArgs);
  engine::Event<> inherited;
  // The pointer is to a Probe method while the subscriber is a Listener, so Subscribe has to
  // accept the two differing types.
  inherited.Subscribe(&listener, &Probe::Start);  // a method of a base class
  Listener::Args args;
  args.Value = 3;
  event.Raise(&listener, args);
  inherited.Raise(&listener);
  EXPECT_EQ(listener.Log, (std::vector<std::string>{"plain", "args 3 from itself", "start"}));
}

}  // namespace
