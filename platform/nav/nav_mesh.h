#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/nav/nav_geometry.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace squall {

// How a navigation mesh is voxelised and simplified, in world units. The agent sizes describe the
// largest agent that must fit: the mesh keeps agentRadius away from walls and ledges.
struct NavBuildSettings {
  float cellSize = 0.3f;    // horizontal voxel size
  float cellHeight = 0.2f;  // vertical voxel size
  float agentRadius = 0.6f;
  float agentHeight = 2.0f;    // headroom needed to stand
  float agentMaxClimb = 0.5f;  // highest step walked up or down
  float agentMaxSlopeDeg = 45.0f;
  float regionMinSize = 8.0f;         // islands smaller than this many cells across are dropped
  float regionMergeSize = 20.0f;      // regions smaller than this many cells across are merged
  float edgeMaxLength = 12.0f;        // longest polygon edge along a border
  float edgeMaxError = 1.3f;          // how far a simplified border may stray from the voxels
  int vertsPerPoly = 6;               // 3 to 6
  float detailSampleDist = 6.0f;      // height detail spacing, in cells (below 0.9 = no detail)
  float detailSampleMaxError = 1.0f;  // height detail error, in cell heights
};

enum class NavPathStatus {
  Complete,  // reaches the requested end
  Partial,   // ends at the reachable point nearest the requested end
  Invalid,   // start or end is not near the mesh
};

struct NavHit {
  glm::vec3 position{};   // where the ray stopped
  glm::vec3 normal{};     // of the mesh border it hit; zero when it reached the end
  float distance = 0.0f;  // from the start to `position`
};

// A navigation mesh built from world-space triangles, with the queries the game needs. Owns its
// Detour mesh and query; not copyable. Queries share one search state: use from one thread.
class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Builds from triangles: `indices` holds three vertex indices per triangle, `surfaces` one
  // entry per triangle (empty = every triangle is ground). On failure returns false, fills
  // `error` (when not null) with "function: what (value)", and keeps the previous mesh.
  bool Build(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices,
             std::span<const NavTriangle> surfaces, const NavBuildSettings& settings,
             std::string* error);
  bool Build(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices,
             const NavBuildSettings& settings, std::string* error);
  // With a cache folder set (NavCache), a mesh already built from the same geometry and
  // settings is read from it, and a new build is stored in it.
  bool Build(const NavGeometry& geometry, const NavBuildSettings& settings, std::string* error);
  // Whether the last successful build was read from the cache.
  bool FromCache() const { return fromCache_; }

  bool IsBuilt() const { return mesh_ != nullptr; }
  int PolygonCount() const;
  // Grows with every successful build, so that users of the old mesh notice the new one.
  uint32_t Generation() const { return generation_; }
  const NavBuildSettings& Settings() const { return settings_; }

  // The walkable point nearest to `p` that lies within `maxDistance` of it (a sphere), over all
  // areas. False when there is none or the mesh is not built. The mesh surface lies up to one
  // cellHeight above the ground it was built from.
  bool SamplePosition(glm::vec3 p, float maxDistance, glm::vec3* out) const;

  // The corner points of the shortest path from `start` to `end` (both snapped to the mesh within
  // `searchExtents` on each axis), start and end included. `corners` is cleared first.
  NavPathStatus FindPath(glm::vec3 start, glm::vec3 end, std::vector<glm::vec3>* corners,
                         glm::vec3 searchExtents = {2.0f, 4.0f, 2.0f}) const;

  // Walks a straight line over the mesh surface from `start` (snapped within `searchExtents`)
  // toward `end`. True when a border blocks it before `end`, with `hit` (optional) at the stop;
  // false when it gets through (`hit` at `end`) or `start` is not near the mesh (`hit` untouched).
  bool Raycast(glm::vec3 start, glm::vec3 end, NavHit* hit,
               glm::vec3 searchExtents = {2.0f, 4.0f, 2.0f}) const;

 private:
  friend class NavCrowd;
  struct MeshDeleter {
    void operator()(dtNavMesh* mesh) const;
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* query) const;
  };

  bool Adopt(struct NavTileData& tile, const NavBuildSettings& settings, std::string* error);

  std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  NavBuildSettings settings_;
  uint32_t generation_ = 0;
  bool fromCache_ = false;
};

}  // namespace squall
