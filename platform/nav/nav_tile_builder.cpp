/*
 * Builds one Detour tile from a triangle list by way of Recast. Source and settings are validated
 * first, because the later steps divide by the cell sizes and index the vertex array directly. The
 * settings are then turned into cell units, and the data passes through a solid heightfield, a
 * compact heightfield, contours, a polygon mesh and a height detail mesh, which are packed into
 * one block. Each stage returns an owning pointer that is null on failure, with the reason already
 * written to the error string, so the caller just stops. One logging context is shared by the
 * Recast stages to supply that reason.
 */
#include "platform/nav/nav_tile_builder.h"

#include <cmath>
#include <limits>
#include <vector>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "platform/nav/nav_error.h"

namespace squall {

void NavTileData::Deleter::operator()(unsigned char* data) const {
  // The block was allocated inside Detour, so it has to go back through Detour's allocator;
  // delete[] would not match.
  dtFree(data);
}

namespace {

using nav_error::Fail;
using nav_error::Text;

// Floats() reads the vertex array as a plain run of x, y, z values; padding in the vector type
// would shift every vertex after the first.
static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "vertices are handed to Recast as floats");

// Polygon flag every walkable polygon carries; Detour's default filter skips polygons without
// any flag, so leaving it out would hide the whole mesh from every query.
constexpr unsigned short kWalkFlag = 1;
// Beyond this many cells a single-tile build takes too much memory to be a sensible setting.
constexpr long long kMaxCells = 4096LL * 4096LL;
// Detour stores a tile's vertex indices in 16 bits.
constexpr int kMaxTileVertices = 0xffff;

// Makes a unique_ptr deleter from a Recast free function. The function is part of the type, so the
// deleter stores nothing, and early returns in the build steps release their buffers.
template <auto Free>
struct FreeWith {
  template <class T>
  void operator()(T* p) const {
    Free(p);
  }
};
using Heightfield = std::unique_ptr<rcHeightfield, FreeWith<rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, FreeWith<rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, FreeWith<rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, FreeWith<rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, FreeWith<rcFreePolyMeshDetail>>;

// Keeps Recast's own error line ("function: what (value)") so a failed step can report it.
class BuildContext : public rcContext {
 public:
  // Passing true turns logging on; rcContext does not call doLog otherwise, and Why() would have
  // only its generic text.
  BuildContext() : rcContext(true) {}

  // Recast's message for the failed step, or a generic one naming the step.
  std::string Why(const char* step) const {
    return lastError_.empty() ? std::string(step) + ": failed (no reason given)" : lastError_;
  }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    // Progress and warning lines are dropped, and a later error replaces an earlier one.
    if (category == RC_LOG_ERROR) lastError_.assign(msg, static_cast<size_t>(len));
  }

 private:
  std::string lastError_;
};

bool ValidateSettings(const NavBuildSettings& s, std::string* error) {
  using nav_error::kNoLimit;
  // Each row holds a name, the value, the lower bound, whether that bound itself is excluded, the
  // upper bound and the wording for the message. The cell sizes exclude 0 because MakeConfig
  // divides by them.
  const nav_error::Range ranges[] = {
      {"cellSize", s.cellSize, 0.0f, true, kNoLimit, "> 0"},
      {"cellHeight", s.cellHeight, 0.0f, true, kNoLimit, "> 0"},
      {"agentRadius", s.agentRadius, 0.0f, false, kNoLimit, ">= 0"},
      {"agentHeight", s.agentHeight, 0.0f, true, kNoLimit, "> 0"},
      {"agentMaxClimb", s.agentMaxClimb, 0.0f, false, kNoLimit, ">= 0"},
      {"agentMaxSlopeDeg", s.agentMaxSlopeDeg, 0.0f, false, 89.9f, "in [0, 90)"},
      {"regionMinSize", s.regionMinSize, 0.0f, false, kNoLimit, ">= 0"},
      {"regionMergeSize", s.regionMergeSize, 0.0f, false, kNoLimit, ">= 0"},
      {"edgeMaxLength", s.edgeMaxLength, 0.0f, false, kNoLimit, ">= 0"},
      {"edgeMaxError", s.edgeMaxError, 0.0f, false, kNoLimit, ">= 0"},
      {"vertsPerPoly", static_cast<float>(s.vertsPerPoly), 3.0f, false,
       static_cast<float>(DT_VERTS_PER_POLYGON), "in [3, 6]"},
      {"detailSampleDist", s.detailSampleDist, 0.0f, false, kNoLimit, ">= 0"},
      {"detailSampleMaxError", s.detailSampleMaxError, 0.0f, false, kNoLimit, ">= 0"},
  };
  return nav_error::CheckRanges(ranges, "NavMesh::Build", error);
}

bool ValidateSource(const NavSource& source, std::string* error) {
  const size_t vertexCount = source.vertices.size();
  // Rounds down, so 7 indices count as 2 triangles here; the remainder is refused below before the
  // count is used.
  const size_t triangleCount = source.indices.size() / 3;
  if (vertexCount == 0) return Fail(error, "NavMesh::Build: no vertices (0)");
  // Recast takes counts and indices as int. With this limit and the index check below, every index
  // also fits when Rasterize copies it to int.
  if (vertexCount > static_cast<size_t>(std::numeric_limits<int>::max())) {
    return Fail(error, "NavMesh::Build: too many vertices (" + std::to_string(vertexCount) + ")");
  }
  if (source.indices.size() % 3 != 0) {
    return Fail(error, "NavMesh::Build: index count is not a multiple of 3 (" +
                           std::to_string(source.indices.size()) + ")");
  }
  if (triangleCount == 0) return Fail(error, "NavMesh::Build: no triangles (0)");
  // TriangleAreas writes one area per surface entry, so a longer list would run past the end of
  // its array.
  if (!source.surfaces.empty() && source.surfaces.size() != triangleCount) {
    return Fail(error, "NavMesh::Build: surface count does not match the triangles (" +
                           std::to_string(source.surfaces.size()) + " for " +
                           std::to_string(triangleCount) + ")");
  }
  for (size_t i = 0; i < source.indices.size(); ++i) {
    if (source.indices[i] >= vertexCount) {
      return Fail(error, "NavMesh::Build: index out of range (" +
                             std::to_string(source.indices[i]) + " at position " +
                             std::to_string(i) + ", " + std::to_string(vertexCount) + " vertices)");
    }
  }
  // A NaN or infinity would spread into the bounds and from there into the grid size, where it
  // cannot be converted to a cell count.
  for (size_t i = 0; i < vertexCount; ++i) {
    const glm::vec3& v = source.vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      return Fail(error, "NavMesh::Build: vertex is not finite (index " + std::to_string(i) + ", " +
                             Text(v) + ")");
    }
  }
  return true;
}

const float* Floats(const NavSource& source) {
  return reinterpret_cast<const float*>(source.vertices.data());
}

rcConfig MakeConfig(const NavSource& source, const NavBuildSettings& s) {
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlopeDeg;
  // Rounding goes against the agent, so the mesh does not promise room it lacks. With cellHeight
  // 0.2, a height of 1.7 is 8.5 cells and becomes 9, while a climb of 0.5 is 2.5 cells and becomes
  // 2. The radius rounds up like the height.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  // Fractions of a cell are cut off. A result of 0 tells Recast not to split long edges.
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
  cfg.maxSimplificationError = s.edgeMaxError;
  // Region sizes are given as the side of a square in cells, but Recast wants an area: 8 becomes
  // 64 cells.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = s.vertsPerPoly;
  // The distance is a multiple of the cell size: 6 with cells of 0.5 samples every 3 units. Below
  // 0.9 it becomes 0, which turns Recast's extra height sampling off.
  cfg.detailSampleDist = s.detailSampleDist < 0.9f ? 0.0f : s.cellSize * s.detailSampleDist;
  cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
  rcCalcBounds(Floats(source), static_cast<int>(source.vertices.size()), cfg.bmin, cfg.bmax);
  // Needs the bounds from the call above. Width follows x and height follows z, each rounded to
  // the nearest cell, so an extent under half a cell gives 0.
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  return cfg;
}

// Ground triangles are walkable where their slope allows; obstacles never are, even on top.
std::vector<unsigned char> TriangleAreas(BuildContext& ctx, const NavSource& source,
                                         const std::vector<int>& triangles, const rcConfig& cfg) {
  const int count = static_cast<int>(triangles.size() / 3);
  std::vector<unsigned char> areas(static_cast<size_t>(count), RC_NULL_AREA);
  // Only writes to triangles that pass the slope test, which is why the array starts as
  // RC_NULL_AREA. The test uses the upward part of the normal, so winding matters: a triangle
  // facing down is not marked.
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, Floats(source),
                          static_cast<int>(source.vertices.size()), triangles.data(), count,
                          areas.data());
  for (size_t i = 0; i < source.surfaces.size(); ++i) {
    // Must follow the slope marking, which would set a flat obstacle top to walkable again. The
    // triangle is still rasterised, so it takes up space in the heightfield.
    if (source.surfaces[i] == NavTriangle::Obstacle) areas[i] = RC_NULL_AREA;
  }
  return areas;
}

Heightfield Rasterize(BuildContext& ctx, const NavSource& source, const rcConfig& cfg,
                      std::string* error) {
  Heightfield solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch)) {
    Fail(error, ctx.Why("rcCreateHeightfield"));
    return nullptr;
  }
  const std::vector<int> triangles(source.indices.begin(), source.indices.end());
  const std::vector<unsigned char> areas = TriangleAreas(ctx, source, triangles, cfg);
  if (!rcRasterizeTriangles(&ctx, Floats(source), static_cast<int>(source.vertices.size()),
                            triangles.data(), areas.data(), static_cast<int>(areas.size()), *solid,
                            cfg.walkableClimb)) {
    Fail(error, ctx.Why("rcRasterizeTriangles"));
    return nullptr;
  }
  // Walkable steps stay walkable; ledges and spans without headroom do not.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  // The two removing filters run after the low-hanging one, because that one can make a span
  // walkable again and would bring back what they took out.
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
  return solid;
}

CompactHeightfield Partition(BuildContext& ctx, rcHeightfield& solid, const rcConfig& cfg,
                             std::string* error) {
  CompactHeightfield chf(rcAllocCompactHeightfield());
  if (!chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, solid, *chf)) {
    Fail(error, ctx.Why("rcBuildCompactHeightfield"));
    return nullptr;
  }
  // Shrinks the walkable area by the agent's radius, so that a path can treat the agent as a
  // point. It comes before the regions are built, so they cover only the ground that is left.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
    Fail(error, ctx.Why("rcErodeWalkableArea"));
    return nullptr;
  }
  // Watershed regions give the best polygons for open arenas with scattered obstacles.
  if (!rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    Fail(error, ctx.Why("rcBuildRegions"));
    return nullptr;
  }
  return chf;
}

PolyMesh Polygonise(BuildContext& ctx, rcCompactHeightfield& chf, const rcConfig& cfg,
                    std::string* error) {
  ContourSet contours(rcAllocContourSet());
  if (!contours ||
      !rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
    Fail(error, ctx.Why("rcBuildContours"));
    return nullptr;
  }
  PolyMesh mesh(rcAllocPolyMesh());
  if (!mesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh)) {
    Fail(error, ctx.Why("rcBuildPolyMesh"));
    return nullptr;
  }
  // Recast counts an empty mesh as success, for instance when all ground is too steep or was
  // eroded away.
  if (mesh->npolys == 0) {
    Fail(error, "NavMesh::Build: no walkable surface (0 polygons)");
    return nullptr;
  }
  // The limit itself is refused: 65534 vertices pass, 65535 do not. Checking here gives a message
  // that says which settings to change.
  if (mesh->nverts >= kMaxTileVertices) {
    Fail(error, "NavMesh::Build: too many polygon vertices for one tile (" +
                    std::to_string(mesh->nverts) + "); raise cellSize or edgeMaxError");
    return nullptr;
  }
  // Recast leaves the polygon flags at zero for the caller to fill in.
  for (int i = 0; i < mesh->npolys; ++i) {
    if (mesh->areas[i] == RC_WALKABLE_AREA) mesh->flags[i] = kWalkFlag;
  }
  return mesh;
}

// Samples surface heights from the compact heightfield, which therefore has to outlive the polygon
// mesh step.
PolyMeshDetail AddHeightDetail(BuildContext& ctx, const rcPolyMesh& mesh,
                               const rcCompactHeightfield& chf, const rcConfig& cfg,
                               std::string* error) {
  PolyMeshDetail detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, mesh, chf, cfg.detailSampleDist,
                                        cfg.detailSampleMaxError, *detail)) {
    Fail(error, ctx.Why("rcBuildPolyMeshDetail"));
    return nullptr;
  }
  return detail;
}

bool Pack(const rcPolyMesh& mesh, const rcPolyMeshDetail& detail, const NavBuildSettings& s,
          NavTileData* out, std::string* error) {
  // Zeroed first, so the optional parts, such as off-mesh links and the tile position, stay empty
  // or 0. The pointers set below are only borrowed, since Detour copies the arrays into its own
  // block.
  dtNavMeshCreateParams params{};
  params.verts = mesh.verts;
  params.vertCount = mesh.nverts;
  params.polys = mesh.polys;
  params.polyAreas = mesh.areas;
  params.polyFlags = mesh.flags;
  params.polyCount = mesh.npolys;
  params.nvp = mesh.nvp;
  params.detailMeshes = detail.meshes;
  params.detailVerts = detail.verts;
  params.detailVertsCount = detail.nverts;
  params.detailTris = detail.tris;
  params.detailTriCount = detail.ntris;
  // The agent's sizes go in as world units straight from the settings, not as the rounded cell
  // counts. The mesh vertices are in cells, and bmin, cs and ch place them in the world.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, mesh.bmin);
  rcVcopy(params.bmax, mesh.bmax);
  params.cs = mesh.cs;
  params.ch = mesh.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    return Fail(error, "dtCreateNavMeshData: could not pack the tile (" +
                           std::to_string(mesh.npolys) + " polygons)");
  }
  // Takes ownership of the block and frees any tile held before. On failure the output is left
  // untouched.
  out->data.reset(data);
  out->size = size;
  return true;
}

}  // namespace

bool BuildNavTile(const NavSource& source, const NavBuildSettings& settings, NavTileData* out,
                  std::string* error) {
  if (!ValidateSource(source, error) || !ValidateSettings(settings, error)) return false;
  const rcConfig cfg = MakeConfig(source, settings);
  // Widened before multiplying, since 70000 x 70000 cells would overflow an int. A square of 1000
  // units at cellSize 0.25 gives 16,000,000 cells and passes; at 0.2 it gives 25,000,000 and is
  // refused.
  const long long cells = static_cast<long long>(cfg.width) * cfg.height;
  // A grid without area (a lone wall, a line) has nothing to stand on, and Recast's rasteriser
  // does not survive it.
  if (cfg.width == 0 || cfg.height == 0) {
    return Fail(error, "NavMesh::Build: no walkable surface (" + std::to_string(cfg.width) + " x " +
                           std::to_string(cfg.height) + " cells)");
  }
  if (cells > kMaxCells) {
    return Fail(error, "NavMesh::Build: grid too large (" + std::to_string(cfg.width) + " x " +
                           std::to_string(cfg.height) + " cells); raise cellSize");
  }
  BuildContext ctx;
  Heightfield solid = Rasterize(ctx, source, cfg, error);
  if (!solid) return false;
  CompactHeightfield chf = Partition(ctx, *solid, cfg, error);
  solid.reset();  // the largest buffer of the build; free it before the later steps
  if (!chf) return false;
  PolyMesh mesh = Polygonise(ctx, *chf, cfg, error);
  if (!mesh) return false;
  PolyMeshDetail detail = AddHeightDetail(ctx, *mesh, *chf, cfg, error);
  if (!detail) return false;
  return Pack(*mesh, *detail, settings, out, error);
}

}  // namespace squall
