// Registers every game component with the engine's component registry.
