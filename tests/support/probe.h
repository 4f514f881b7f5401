/*
 * Turns engine callbacks into text entries in a single list, so a test can check their order
 * across kinds or tally one with Count.
 */
#pragma once
#include "platform/physics/collision.h"
#include "platform/scene/component.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"

#include <string>
#include <vector>

// Records every engine callback it receives, in order, into its own log.
class Probe : public engine::Component {
 public:
  std::vector<std::string> Log;
  // Grows in step with the "collision:" entries of Log: the second element here belongs to the
  // second such entry there.
  std::vector<engine::Collision> Collisions;
  std::string Tag;

  void Reflect(engine::FieldBinder& f) override { f.Field("Tag", Tag); }
  void Awake() override { Log.push_back("awake"); }
  void OnEnable() override { Log.push_back("enable"); }
  void OnDisable() override { Log.push_back("disable"); }
  void Start() override { Log.push_back("start"); }
  void PhysicsTick() override { Log.push_back("physics"); }
  void FrameTick() override { Log.push_back("frame"); }
  void OnCollisionBegin(const engine::Collision& collision) override {
    Collisions.push_back(collision);
    Log.push_back("collision:" + collision.Other->Name());
  }
  void OnTriggerEnter(const engine::TriggerEntry& entry) override { Log.push_back("trigger:" + entry.Other->Name()); }

  // Compares whole entries, so after hitting "Ball" Count("collision:Ball") gives 1 but
  // Count("collision") gives 0.
  long Count(const std::string& entry) const {
    long n = 0;
    for (auto& e : Log) n += e == entry;
    return n;
  }
};
