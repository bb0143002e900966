#pragma once

#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace squall::bench {

// "Arena" with its prop field repeated `copies` times; `place` moves copy k (1-based) of a prop.
inline nlohmann::json ArenaWithPropCopies(int copies,
                                          const std::function<void(nlohmann::json&, int)>& place) {
  std::ifstream in(std::string(SQUALL_SOURCE_DIR) + "/scenes/Arena.json");
  nlohmann::json scene = nlohmann::json::parse(in);
  for (auto& object : scene["objects"]) {
    if (object.value("name", "") != "Props") continue;
    const nlohmann::json original = object["children"];
    for (int copy = 1; copy < copies; ++copy) {
      for (nlohmann::json prop : original) {
        prop["name"] = prop["name"].get<std::string>() + " copy " + std::to_string(copy);
        place(prop["position"], copy);
        object["children"].push_back(prop);
      }
    }
  }
  return scene;
}

}  // namespace squall::bench
