#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace squall {

// The primitive a model part is made of. Every shape is centred on the part's position and fills
// a box of the part's size (full extents) before the part's rotation is applied:
//   box      — the whole box;
//   cylinder — an upright prism of `segments` sides, axis along local y;
//   cone     — `segments` sides, base at the bottom, apex at the top;
//   sphere   — a low icosphere (80 faces), stretched to the size;
//   pyramid  — square base at the bottom, apex at the top;
//   wedge    — a ramp: full height at the back (−z), sloping down to the front (+z).
enum class ModelShape { Box, Cylinder, Cone, Sphere, Pyramid, Wedge };

// Shape names as they are written in model files, in enum order.
inline constexpr std::string_view kModelShapeNames[] = {"box",    "cylinder", "cone",
                                                        "sphere", "pyramid",  "wedge"};

struct ModelPart {
  ModelShape shape = ModelShape::Box;
  glm::vec3 position{0.0f};
  // Euler angles in degrees, applied z first, then x, then y (about the parent's axes).
  glm::vec3 rotation{0.0f};
  glm::vec3 size{1.0f};
  glm::vec4 color{1.0f};
  // Sides of a cylinder or cone (kMinSegments to kMaxSegments); other shapes ignore it.
  int segments = 8;
  static constexpr int kMinSegments = 3;
  static constexpr int kMaxSegments = 64;
};

// A low-poly model: a list of coloured primitives in the model's own space. Rendering turns it
// into a mesh; physics and navigation read the parts directly as simple shapes.
struct ModelData {
  std::vector<ModelPart> parts;
};

}  // namespace squall
