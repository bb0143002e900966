#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace squall {

class GameObject;

// The objects of one loaded scene, in creation order (a parent always before its children when
// loaded from a file). A scene is built detached — no lifecycle hook runs while a scene file is
// read — and goes live when the engine switches to it.
class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  const std::string& sourcePath() const { return sourcePath_; }
  void SetSourcePath(std::string path) { sourcePath_ = std::move(path); }
  bool live() const { return live_; }

  // A new root object. In a live scene its components run their lifecycle as they are added.
  GameObject* CreateObject(std::string name);
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::vector<GameObject*> RootObjects() const;
  // Object at a path of names from the roots ("Canvas/Panel/Timer"), active or not.
  GameObject* FindPath(std::string_view path) const;
  // The scene the engine is running, or nullptr.
  static Scene* Running();

 private:
  friend class Engine;
  std::string name_;
  std::string sourcePath_;
  bool live_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace squall
