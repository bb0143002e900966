/*
 * Loads model files on first need and shares each parsed model and its mesh between the renderers
 * that name the same path. A ModelRenderer keeps only an index: EnsureLoaded gets it from
 * ModelCache::Load, and the accessors call EnsureLoaded before looking the index up. Entries are
 * added but not removed, so an index stays valid for the life of the process.
 */
#include "platform/model/model_renderer.h"

#include <map>
#include <memory>
#include <vector>

#include "platform/data/assets.h"
#include "platform/device/log.h"
#include "platform/model/mesh_builder.h"
#include "platform/model/model_loader.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace squall {

namespace {

struct CachedModel {
  ModelData model;
  MeshData mesh;
};

struct Cache {
  // Held by pointer so that references from Model() and Mesh() survive when the vector grows.
  std::vector<std::unique_ptr<CachedModel>> models;
  std::map<std::string, int> byPath;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

// Stands in for index -1 or one out of range, so lookups can always return a reference.
const CachedModel& Empty() {
  static const CachedModel empty;
  return empty;
}

}  // namespace

int ModelCache::Load(const std::string& path, const std::string& usedBy) {
  Cache& c = TheCache();
  // The key is the path as written, so two spellings of one file would load twice. A stored -1 is
  // also a hit, which stops further attempts on a broken file.
  if (auto it = c.byPath.find(path); it != c.byPath.end()) return it->second;
  int index = -1;
  if (auto file = Assets::Resolve(path)) {
    ModelResult result = LoadModel(file->string());
    if (result) {
      auto cached = std::make_unique<CachedModel>();
      cached->model = std::move(result.model);
      // Built from cached->model because result.model has just been moved from.
      cached->mesh = BuildMesh(cached->model);
      c.models.push_back(std::move(cached));
      index = static_cast<int>(c.models.size()) - 1;
    } else {
      Log::Error(usedBy + result.error);
    }
  } else {
    Log::Error(usedBy + "model path '" + path + "' must stay inside the assets folder");
  }
  c.byPath[path] = index;  // a broken file is reported once
  return index;
}

const ModelData& ModelCache::Model(int index) {
  const Cache& c = TheCache();
  return index >= 0 && index < Count() ? c.models[index]->model : Empty().model;
}

const MeshData& ModelCache::Mesh(int index) {
  const Cache& c = TheCache();
  return index >= 0 && index < Count() ? c.models[index]->mesh : Empty().mesh;
}

int ModelCache::Count() {
  return static_cast<int>(TheCache().models.size());
}

void ModelRenderer::DeclareFields(Fields<ModelRenderer>& f) {
  f.Setting("model", &ModelRenderer::model)
      .Setting("color", &ModelRenderer::color)
      .Setting("castShadows", &ModelRenderer::castShadows);
}

void ModelRenderer::Awake() {
  EnsureLoaded();
}

// Colliders on the same object may ask for the mesh before this component's own Awake.
void ModelRenderer::EnsureLoaded() const {
  if (loaded_) return;
  // Set before the load, so an empty or broken path is not tried again. Changing model after this
  // point has no effect on the mesh.
  loaded_ = true;
  if (model.empty()) return;
  // A broken model is reported once, naming the first object that asked for it.
  const GameObject* object = gameObject();
  const Scene* scene = object->scene();
  // Gives "scenes/Arena.json: Props/Car: ", or just the object's path when there is no scene or it
  // has no source path.
  const std::string usedBy =
      (scene != nullptr && !scene->sourcePath().empty() ? scene->sourcePath() + ": " : "") +
      object->Path() + ": ";
  index_ = ModelCache::Load(model, usedBy);
}

const ModelData& ModelRenderer::modelData() const {
  EnsureLoaded();
  return ModelCache::Model(index_);
}

const MeshData& ModelRenderer::mesh() const {
  EnsureLoaded();
  return ModelCache::Mesh(index_);
}

int ModelRenderer::modelIndex() const {
  EnsureLoaded();
  return index_;
}

void RegisterModelComponents() {
  RegisterComponent<ModelRenderer>("ModelRenderer");
}

}  // namespace squall
