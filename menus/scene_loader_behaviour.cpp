#include "menus/scene_loader_behaviour.h"

#include "platform/engine/engine.h"
#include "platform/render/animator.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"

void SceneLoaderBehaviour::CheckBuilt(engine::SceneCheck& check) const {
  check.Require("FadeAnimator", FadeAnimator->Parameter == "Fade",
                "the fade's animator must run on the parameter \"Fade\", found \"" + FadeAnimator->Parameter + "\"");
  check.Require("FadeAnimator", FadeAnimator->ToAlpha == 1.0f,
                "the fade's animator must fade to ToAlpha 1 (full cover)");
}

void SceneLoaderBehaviour::Reflect(engine::FieldBinder& f) {
  f.Field("FadeImage", FadeImage, engine::Require<>());
  f.Field("LoadingImage", LoadingImage, engine::Require<>());
  f.Field("FadeAnimator", FadeAnimator, engine::Require<>());
}

void SceneLoaderBehaviour::FrameTick() {
  if (!LoadingImage || !LoadingImage->IsActiveAndEnabled()) return;
  LoadingImage->GetTransform().Rotate({0.0f, 0.0f, LoadingImageDegreesPerSecond * DeltaTime()});
}

void SceneLoaderBehaviour::LoadScene(const std::string& sceneName) { StartRoutine(FadeAndLoadScene(sceneName)); }

engine::Routine SceneLoaderBehaviour::FadeAndLoadScene(std::string sceneName) {
  LoadingImage->Object().SetActive(true);
  FadeAnimator->SetBool("Fade", true);
  // Exactly 1: the animator lands on its end value, and anything less still shows the old screen.
  while (FadeImage->GetColor().a != 1.0f) co_await engine::NextFrame{};
  StartRoutine(LoadNewScene(std::move(sceneName)));
}

engine::Routine SceneLoaderBehaviour::LoadNewScene(std::string sceneName) {
  auto operation = engine::EngineOf(*this).LoadSceneAsync(sceneName);
  while (!operation->IsDone() && !operation->Failed()) co_await engine::NextFrame{};
  // A failed load keeps this scene (the engine logs it): fade it back in rather than leave the
  // player on an opaque screen with a turning gear.
  if (operation->Failed()) {
    FadeAnimator->SetBool("Fade", false);
    LoadingImage->Object().SetActive(false);
  }
}
