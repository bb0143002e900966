#pragma once

#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/data/fields.h"
#include "platform/model/mesh_data.h"
#include "platform/model/model_data.h"
#include "platform/scene/component.h"

namespace squall {

// Shows a low-poly model file (models/*.json) at its object. The model's mesh gives colliders
// their default size and triangles; the renderer draws it, instanced by model.
class ModelRenderer final : public Component {
 public:
  static void DeclareFields(Fields<ModelRenderer>& f);

  std::string model;      // path below the assets folder, e.g. "models/tree.json"
  glm::vec4 color{1.0f};  // multiplies the model's own colours
  bool castShadows = true;

  // The loaded model and its mesh; an empty mesh when the file can't be read (logged once).
  const ModelData& modelData() const;
  const MeshData& mesh() const;
  // Index of the model in the model cache (the renderer's batch key), -1 when none.
  int modelIndex() const;

  void Awake() override;

 private:
  void EnsureLoaded() const;
  mutable int index_ = -1;
  mutable bool loaded_ = false;
};

// Models are read once per process and shared by every renderer that names them.
class ModelCache {
 public:
  // -1 on error, logged once with `usedBy` ("scenes/Arena.json: Props/Car: ") in front.
  static int Load(const std::string& path, const std::string& usedBy = "");
  static const ModelData& Model(int index);
  static const MeshData& Mesh(int index);
  static int Count();
};

void RegisterModelComponents();

}  // namespace squall
