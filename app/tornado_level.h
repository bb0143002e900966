#pragma once

#include <string>

#include <glm/vec2.hpp>

namespace squall {

// What a script's "set-level" line does: levels one tornado of the running match up to `level`
// (each step the match's own level-up: growth, need score, speed, the level-up event) and, with
// `place`, stands it at world (x, z). The tornado is "player", an object's name ("Bot 3") or the
// name on its label. Levels only go up; false with `error` when the line can't be carried out.
bool SetTornadoLevel(const std::string& tornado, int level, const glm::vec2* place,
                     std::string& error);

}  // namespace squall
