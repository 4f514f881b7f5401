/*
 * Declares the registration call against a forward-declared registry, sparing includers the engine
 * header.
 */
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterActorComponents(engine::ComponentRegistry& registry);
