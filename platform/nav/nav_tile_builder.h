#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include <glm/vec3.hpp>

#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh.h"

namespace squall {

// Detour tile data as produced by the builder; freed with Detour's allocator unless a mesh
// takes it over.
struct NavTileData {
  struct Deleter {
    void operator()(unsigned char* data) const;
  };
  std::unique_ptr<unsigned char, Deleter> data;
  int size = 0;
};

struct NavSource {
  std::span<const glm::vec3> vertices;
  std::span<const uint32_t> indices;
  std::span<const NavTriangle> surfaces;  // empty = all ground
};

// Runs the whole Recast pipeline (validate, voxelise, filter, regions, contours, polygons,
// height detail) and packs the result as one Detour tile. Internal to the navigation layer.
bool BuildNavTile(const NavSource& source, const NavBuildSettings& settings, NavTileData* out,
                  std::string* error);

}  // namespace squall
