#pragma once

#include <string>
#include <string_view>

#include "platform/model/model_data.h"

namespace squall {

// The outcome of reading a model file: the model, or an error that names the file and the JSON
// path of the offending value, e.g. `scenes/models/tree.json: parts[2].size: expected 3 numbers`.
struct ModelResult {
  ModelData model;
  std::string error;

  explicit operator bool() const { return error.empty(); }
};

// Reads a model file:
//   {"parts": [{"shape": "box", "position": [x,y,z], "rotation": [ex,ey,ez], "size": [sx,sy,sz],
//               "color": [r,g,b] or [r,g,b,a], "segments": 8}, ...]}
// Only "shape" is required; the other keys default to the values of ModelPart. Unknown keys are
// errors, so that a misspelt key never silently falls back to its default.
ModelResult LoadModel(const std::string& path);

// The same from text already in memory; `sourceName` starts every error message.
ModelResult ParseModel(std::string_view json, std::string_view sourceName);

}  // namespace squall
