// Components are registered under their own class names, once each.
#include "platform/scene/component_registry.h"
#include "tests/support/probe.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// An unnamed namespace is a scope of its own in the type's full name, and it has to be dropped
// like a named one.
struct Local : engine::Component {};

}  // namespace

namespace outer::inner {
// Wrapped around itself below, so that namespaces stand both before the class and inside its
// template argument.
template <class T>
struct Wrapped : engine::Component {};
}  // namespace outer::inner

namespace {

TEST(ComponentRegistry, NamesEachClassWithoutItsNamespaces) {
  EXPECT_EQ(engine::ComponentRegistry::ClassName(typeid(Probe)), "Probe");
  EXPECT_EQ(engine::ComponentRegistry::ClassName(typeid(Local)), "Local");
  EXPECT_EQ(engine::ComponentRegistry::ClassName(typeid(engine::Component)), "Component");
  // Only the outer qualifier goes. Cutting at the last "::" of the whole name would leave
  // "Wrapped<int> >".
  EXPECT_EQ(engine::ComponentRegistry::ClassName(typeid(outer::inner::Wrapped<outer::inner::Wrapped<int>>)),
            "Wrapped<outer::inner::Wrapped<int> >");
  struct InsideAFunction : engine::Component {};
  EXPECT_EQ(engine::ComponentRegistry::ClassName(typeid(InsideAFunction)), "InsideAFunction");
}

TEST(ComponentRegistry, BuildsARegisteredClassByItsName) {
  engine::ComponentRegistry registry;
  registry.Register<Probe>();
  EXPECT_TRUE(registry.Has("Probe"));
  auto built = registry.Create("Probe");
  ASSERT_NE(built, nullptr);
  EXPECT_NE(dynamic_cast<Probe*>(built.get()), nullptr);
  EXPECT_EQ(built->TypeName(), "Probe");
  // An unknown name gives null, not an exception.
  EXPECT_EQ(registry.Create("Missing"), nullptr);
}

namespace elsewhere {
// Differs from the global Probe by namespace alone, which the registered name leaves out, so the
// two collide.
struct Probe : engine::Component {};
}  // namespace elsewhere

TEST(ComponentRegistry, RefusesASecondClassOfTheSameName) {
  engine::ComponentRegistry registry;
  registry.Register<Probe>();
  try {
    registry.Register<elsewhere::Probe>();
    FAIL() << "a second \"Probe\" was accepted";
  } catch (const std::logic_error& error) {
    EXPECT_NE(std::string(error.what()).find("\"Probe\" is registered twice"), std::string::npos) << error.what();
  }
  // The first registration stays.
  auto built = registry.Create("Probe");
  // The two Probes are unrelated types, so this cast would give null had the second replaced the
  // first.
  EXPECT_NE(dynamic_cast<::Probe*>(built.get()), nullptr);
}

}  // namespace
