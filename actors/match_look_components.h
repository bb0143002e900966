#pragma once

namespace squall {

// Registers the components that make a match readable at a glance: the rivals' threat colours
// and the props' glint and fade.
void RegisterMatchLookComponents();

}  // namespace squall
