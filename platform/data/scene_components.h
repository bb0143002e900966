#pragma once

namespace squall {

// Registers the scene module's own component types (Transform) with their reported fields.
void RegisterSceneComponents();

}  // namespace squall
