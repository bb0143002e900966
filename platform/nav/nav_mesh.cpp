/*
 * Turns triangles into a Detour navigation mesh and answers nearest-point, path and ray queries on
 * it. A build gets one tile of data, from the tile builder or the cache, and hands it to Adopt,
 * which sets up a new mesh and query and swaps them in only once both work. The position queries
 * refuse non-finite points, snap their inputs to a polygon and then let Detour work from that
 * polygon. They all use the one query object, whose search state each call overwrites.
 */
#include "platform/nav/nav_mesh.h"

#include <array>
#include <cmath>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/geometric.hpp>

#include "platform/nav/nav_cache.h"
#include "platform/nav/nav_error.h"
#include "platform/nav/nav_tile_builder.h"

namespace squall {

namespace {

using nav_error::Fail;

// Search nodes for path queries; enough for a few hundred polygons of corridor.
constexpr int kMaxSearchNodes = 2048;
// A longer corridor is cut at this many polygons, so its last polygon is not the goal's and
// FindPath reports it as Partial.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxPathCorners = 256;

// Every area counts: includes every polygon flag, excludes none.
const dtQueryFilter& AllAreas() {
  // Detour's default filter gives every area cost 1, so the cheapest path is the shortest. A
  // polygon must have at least one flag bit set to pass it.
  static const dtQueryFilter filter;
  return filter;
}

bool IsFinite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The nearest polygon within the box, over all areas.
bool Snap(const dtNavMeshQuery& query, glm::vec3 p, glm::vec3 extents, dtPolyRef* ref,
          glm::vec3* out) {
  // The status is not read: a failed or empty search leaves the reference at 0, which callers set
  // beforehand. Detour picks polygons whose bounds overlap the box, so the nearest point itself
  // can still lie outside it and is tested separately.
  query.findNearestPoly(&p.x, &extents.x, &AllAreas(), ref, &out->x);
  return *ref != 0 && nav_error::WithinBox(*out, p, extents);
}

}  // namespace

// Detour objects come from Detour's own allocator and must go back through its free functions, not
// through delete.
void NavMesh::MeshDeleter::operator()(dtNavMesh* mesh) const {
  dtFreeNavMesh(mesh);
}
void NavMesh::QueryDeleter::operator()(dtNavMeshQuery* query) const {
  dtFreeNavMeshQuery(query);
}

NavMesh::NavMesh() = default;
// Members are destroyed in reverse order, so the query goes before the mesh it points into.
NavMesh::~NavMesh() = default;

bool NavMesh::Build(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices,
                    std::span<const NavTriangle> surfaces, const NavBuildSettings& settings,
                    std::string* error) {
  NavTileData tile;
  if (!BuildNavTile({vertices, indices, surfaces}, settings, &tile, error)) return false;
  fromCache_ = false;
  return Adopt(tile, settings, error);
}

// Takes over the tile's buffer on success. Everything is prepared in locals, so an early return
// leaves the current mesh and query in use.
bool NavMesh::Adopt(NavTileData& tile, const NavBuildSettings& settings, std::string* error) {
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
  if (!mesh) return Fail(error, "NavMesh::Build: out of memory (dtNavMesh)");
  const dtStatus loaded = mesh->init(tile.data.get(), tile.size, DT_TILE_FREE_DATA);
  if (dtStatusFailed(loaded)) {
    return Fail(error,
                "dtNavMesh::init: could not load the tile (status " + std::to_string(loaded) + ")");
  }
  // Released only after init succeeded; until then the tile still owns the buffer. If the query
  // setup below fails, the local mesh frees the buffer with itself.
  tile.data.release();  // the mesh frees it from now on
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), kMaxSearchNodes))) {
    return Fail(error, "dtNavMeshQuery::init: could not set up queries (" +
                           std::to_string(kMaxSearchNodes) + " nodes)");
  }
  // Nothing below can fail, so mesh, query, settings and generation change together.
  mesh_ = std::move(mesh);
  query_ = std::move(query);
  settings_ = settings;
  ++generation_;
  return true;
}

bool NavMesh::Build(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices,
                    const NavBuildSettings& settings, std::string* error) {
  return Build(vertices, indices, {}, settings, error);
}

bool NavMesh::Build(const NavGeometry& geometry, const NavBuildSettings& settings,
                    std::string* error) {
  // A mesh built before from the very same geometry and settings is read back instead.
  const bool cached = !NavCache::Folder().empty();
  const uint64_t key = cached ? NavCache::Key(geometry, settings) : 0;
  NavTileData tile;
  // Errors are not passed on here: a cache entry that can't be loaded or that Detour refuses just
  // leads to a fresh build, which refills the tile.
  if (cached && NavCache::Load(key, &tile) && Adopt(tile, settings, nullptr)) {
    fromCache_ = true;
    return true;
  }
  if (!BuildNavTile({geometry.Vertices(), geometry.Indices(), geometry.Surfaces()}, settings, &tile,
                    error)) {
    return false;
  }
  // Must come before Adopt, which hands the buffer to the mesh and leaves the tile empty.
  if (cached) NavCache::Store(key, tile);
  fromCache_ = false;
  return Adopt(tile, settings, error);
}

int NavMesh::PolygonCount() const {
  if (!mesh_) return 0;
  // Detour's public getTile is the const overload, hence the const reference. The mesh is set up
  // from a single tile, which sits in slot 0.
  const dtNavMesh& mesh = *mesh_;
  const dtMeshTile* tile = mesh.getTile(0);
  return tile && tile->header ? tile->header->polyCount : 0;
}

bool NavMesh::SamplePosition(glm::vec3 p, float maxDistance, glm::vec3* out) const {
  // Written as a negated comparison so that a NaN distance is refused along with zero and negative
  // ones.
  if (!query_ || !IsFinite(p) || !(maxDistance > 0.0f)) return false;
  // With maxDistance 1, a point offset by (0.9, 0.9, 0.9) is inside this box but about 1.56 away,
  // so the distance check below turns it down.
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  glm::vec3 nearest{};
  if (dtStatusFailed(query_->findNearestPoly(&p.x, extents, &AllAreas(), &ref, &nearest.x)) ||
      ref == 0) {
    return false;
  }
  // The search box reaches further along its diagonals than the distance promises.
  if (glm::distance(p, nearest) > maxDistance) return false;
  if (out) *out = nearest;
  return true;
}

NavPathStatus NavMesh::FindPath(glm::vec3 start, glm::vec3 end, std::vector<glm::vec3>* corners,
                                glm::vec3 searchExtents) const {
  // Cleared before any check, so an Invalid result never leaves an earlier path behind.
  if (corners) corners->clear();
  if (!query_ || !IsFinite(start) || !IsFinite(end)) return NavPathStatus::Invalid;
  dtPolyRef startRef = 0, endRef = 0;
  glm::vec3 from{}, to{};
  if (!Snap(*query_, start, searchExtents, &startRef, &from) ||
      !Snap(*query_, end, searchExtents, &endRef, &to)) {
    return NavPathStatus::Invalid;
  }

  std::array<dtPolyRef, kMaxPathPolys> polys{};
  int polyCount = 0;
  const dtStatus found = query_->findPath(startRef, endRef, &from.x, &to.x, &AllAreas(),
                                          polys.data(), &polyCount, kMaxPathPolys);
  if (dtStatusFailed(found) || polyCount == 0) return NavPathStatus::Invalid;
  // Both tests are needed: the flag marks a goal that could not be reached, the last polygon also
  // shows a corridor cut off by the array size.
  const bool complete = polys[polyCount - 1] == endRef && !dtStatusDetail(found, DT_PARTIAL_RESULT);
  // A partial corridor ends short of the goal: aim at its closest point instead.
  if (!complete) query_->closestPointOnPoly(polys[polyCount - 1], &end.x, &to.x, nullptr);

  // Without `corners` the caller gets the status alone and the corridor is not pulled straight
  // into corner points.
  if (corners) {
    std::array<float, kMaxPathCorners * 3> points{};
    int pointCount = 0;
    query_->findStraightPath(&from.x, &to.x, polys.data(), polyCount, points.data(), nullptr,
                             nullptr, &pointCount, kMaxPathCorners);
    for (int i = 0; i < pointCount; ++i) {
      corners->emplace_back(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);
    }
  }
  return complete ? NavPathStatus::Complete : NavPathStatus::Partial;
}

bool NavMesh::Raycast(glm::vec3 start, glm::vec3 end, NavHit* hit, glm::vec3 searchExtents) const {
  if (!query_ || !IsFinite(start) || !IsFinite(end)) return false;
  dtPolyRef startRef = 0;
  glm::vec3 from{};
  if (!Snap(*query_, start, searchExtents, &startRef, &from)) return false;
  // Zeroed, so its path buffer is null with room for 0 polygons: Detour records none of those it
  // crosses.
  dtRaycastHit result{};
  if (dtStatusFailed(query_->raycast(startRef, &from.x, &end.x, &AllAreas(), 0, &result))) {
    return false;
  }
  const bool blocked = result.t < 1.0f;  // Detour reports FLT_MAX when the ray got through
  if (hit) {
    // `t` is a fraction of the way from the snapped start: from x = 0 to x = 10, t = 0.4 stops at
    // x = 4. The height is interpolated along that line too, not read from the mesh.
    hit->position = blocked ? from + (end - from) * result.t : end;
    hit->normal = blocked ? glm::vec3{result.hitNormal[0], result.hitNormal[1], result.hitNormal[2]}
                          : glm::vec3{};
    hit->distance = glm::distance(from, hit->position);
  }
  return blocked;
}

}  // namespace squall
