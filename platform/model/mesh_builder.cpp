/*
 * Builds each part from a convex unit shape, given as loops of corners, and turns it into
 * triangles placed in model space. BuildMesh calls AppendPart for each part; that picks the loops
 * with ShapeFaces, scales, rotates and moves their corners, finds a point inside the shape, and
 * lets EmitFace orient and triangulate each loop. The shape functions therefore need not care
 * about winding, but their corners must run around the edge in order and every shape must stay
 * convex, since both the inside test and the triangle fans depend on it.
 */
#include "platform/model/mesh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace squall {
namespace {

// A convex face as a loop of corners in unit space (the shape fills [-0.5, 0.5]³). The corner
// order does not matter for outside-facing: faces are turned outwards after transformation.
using Face = std::vector<glm::vec3>;

// Corner i of a regular polygon on a circle of radius 0.5. With 4 sides the first angle is 45
// degrees, giving about (0.354, y, 0.354).
glm::vec3 RingPoint(int i, int count, float y) {
  // Half a step of offset puts flat sides, not corners, towards ±x and ±z for 4 and 8 sides.
  const float angle =
      2.0f * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
  return {0.5f * std::cos(angle), y, 0.5f * std::sin(angle)};
}

std::vector<Face> BoxFaces() {
  std::vector<Face> faces;
  for (int axis = 0; axis < 3; ++axis) {
    // The two axes that span the face: for axis 1 (y), u is 2 (z) and v is 0 (x).
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    for (float side : {-0.5f, 0.5f}) {
      Face face;
      // The corners walk around the square. Listing them row by row would cross the diagonal and
      // break the triangle fan.
      for (auto [a, b] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {
        glm::vec3 p{0.0f};
        p[axis] = side;
        p[u] = a;
        p[v] = b;
        face.push_back(p);
      }
      faces.push_back(std::move(face));
    }
  }
  return faces;
}

std::vector<Face> PrismFaces(int sides) {
  std::vector<Face> faces;
  Face bottom, top;
  for (int i = 0; i < sides; ++i) {
    // The modulo joins the last side to the first, closing the ring.
    const int next = (i + 1) % sides;
    faces.push_back({RingPoint(i, sides, -0.5f), RingPoint(i, sides, 0.5f),
                     RingPoint(next, sides, 0.5f), RingPoint(next, sides, -0.5f)});
    bottom.push_back(RingPoint(i, sides, -0.5f));
    top.push_back(RingPoint(i, sides, 0.5f));
  }
  faces.push_back(std::move(bottom));
  faces.push_back(std::move(top));
  return faces;
}

// One triangle per base edge up to the apex, plus the base itself. The base corners must be in
// ring order, because neighbours in the list become the edges of the sides.
std::vector<Face> PointedFaces(const std::vector<glm::vec3>& base) {
  const glm::vec3 apex{0.0f, 0.5f, 0.0f};
  std::vector<Face> faces;
  for (size_t i = 0; i < base.size(); ++i) {
    faces.push_back({base[i], apex, base[(i + 1) % base.size()]});
  }
  faces.push_back(base);
  return faces;
}

std::vector<Face> ConeFaces(int sides) {
  std::vector<glm::vec3> base;
  for (int i = 0; i < sides; ++i) base.push_back(RingPoint(i, sides, -0.5f));
  return PointedFaces(base);
}

std::vector<Face> PyramidFaces() {
  return PointedFaces(
      {{0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}});
}

std::vector<Face> WedgeFaces() {
  const glm::vec3 lbb{-0.5f, -0.5f, -0.5f}, rbb{0.5f, -0.5f, -0.5f};  // bottom back
  const glm::vec3 lbf{-0.5f, -0.5f, 0.5f}, rbf{0.5f, -0.5f, 0.5f};    // bottom front
  const glm::vec3 ltb{-0.5f, 0.5f, -0.5f}, rtb{0.5f, 0.5f, -0.5f};    // top back
  // Bottom, back and slope are quads; the left and right ends are triangles.
  return {{lbb, rbb, rbf, lbf},
          {lbb, ltb, rtb, rbb},
          {ltb, lbf, rbf, rtb},
          {lbb, lbf, ltb},
          {rbb, rtb, rbf}};
}

std::vector<Face> SphereFaces() {
  // The golden ratio: (±1, ±t, 0) and its cyclic permutations are the 12 corners of a regular
  // icosahedron.
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  const std::array<glm::vec3, 12> v{{{-1, t, 0},
                                     {1, t, 0},
                                     {-1, -t, 0},
                                     {1, -t, 0},
                                     {0, -1, t},
                                     {0, 1, t},
                                     {0, -1, -t},
                                     {0, 1, -t},
                                     {t, 0, -1},
                                     {t, 0, 1},
                                     {-t, 0, -1},
                                     {-t, 0, 1}}};
  constexpr int kTriangles[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                     {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                     {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                     {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  auto onSphere = [](glm::vec3 p) { return glm::normalize(p) * 0.5f; };
  std::vector<Face> faces;
  for (const auto& tri : kTriangles) {
    // One subdivision: each triangle becomes four, the new corners pushed out to the sphere.
    const glm::vec3 a = onSphere(v[tri[0]]), b = onSphere(v[tri[1]]), c = onSphere(v[tri[2]]);
    // The sum of two corners points the same way as their midpoint, so it needs no halving before
    // onSphere sets its length to 0.5.
    const glm::vec3 ab = onSphere(a + b), bc = onSphere(b + c), ca = onSphere(c + a);
    faces.push_back({a, ab, ca});
    faces.push_back({b, bc, ab});
    faces.push_back({c, ca, bc});
    faces.push_back({ab, bc, ca});
  }
  return faces;
}

std::vector<Face> ShapeFaces(const ModelPart& part) {
  // Keeps rings usable whatever the part holds: 1 becomes 3, since fewer corners enclose no area,
  // and 200 becomes 64.
  const int sides = std::clamp(part.segments, ModelPart::kMinSegments, ModelPart::kMaxSegments);
  switch (part.shape) {
    case ModelShape::Box:
      return BoxFaces();
    case ModelShape::Cylinder:
      return PrismFaces(sides);
    case ModelShape::Cone:
      return ConeFaces(sides);
    case ModelShape::Sphere:
      return SphereFaces();
    case ModelShape::Pyramid:
      return PyramidFaces();
    case ModelShape::Wedge:
      return WedgeFaces();
  }
  return {};
}

glm::quat PartRotation(glm::vec3 degrees) {
  const glm::vec3 r = glm::radians(degrees);
  // Quaternion products act from right to left, so the z rotation reaches the point first.
  // Swapping factors changes the pose of any part turned about more than one axis.
  return glm::angleAxis(r.y, glm::vec3{0, 1, 0}) * glm::angleAxis(r.x, glm::vec3{1, 0, 0}) *
         glm::angleAxis(r.z, glm::vec3{0, 0, 1});
}

// Newell's method: robust for any planar polygon, whatever its first corners look like.
glm::vec3 FaceNormal(const Face& face) {
  // The sum has twice the polygon's area as its length (2 for a unit square) and a direction that
  // follows the corner order. EmitFace uses both: the length to drop empty faces, the sign to find
  // the facing.
  glm::vec3 n{0.0f};
  for (size_t i = 0; i < face.size(); ++i) {
    const glm::vec3& a = face[i];
    const glm::vec3& b = face[(i + 1) % face.size()];
    n += glm::vec3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
  }
  return n;
}

glm::vec3 Centroid(const Face& face) {
  glm::vec3 sum{0.0f};
  for (const glm::vec3& p : face) sum += p;
  return sum / static_cast<float>(face.size());
}

void EmitFace(Face& face, glm::vec3 interior, glm::vec4 color, MeshData& mesh) {
  glm::vec3 normal = FaceNormal(face);
  const float length = glm::length(normal);
  if (length <= 1e-12f) return;  // a zero-size part has nothing to show
  normal /= length;
  // A normal pointing towards the interior means the loop runs the wrong way. Reversing the
  // corners together with the normal keeps winding and lighting in agreement. The test runs on
  // transformed corners, so a part mirrored by a negative size also faces outwards.
  if (glm::dot(normal, Centroid(face) - interior) < 0.0f) {
    std::reverse(face.begin(), face.end());
    normal = -normal;
  }
  // Indices count from the start of the whole mesh, so they must be offset by the vertices that
  // earlier faces added.
  const auto first = static_cast<uint32_t>(mesh.vertices.size());
  for (const glm::vec3& p : face) mesh.vertices.push_back({p, normal, color});
  // A fan around the first corner: a quad gives (0, 1, 2) and (0, 2, 3), and n corners give n - 2
  // triangles.
  for (uint32_t i = 1; i + 1 < face.size(); ++i) {
    mesh.indices.insert(mesh.indices.end(), {first, first + i, first + i + 1});
  }
}

}  // namespace

void AppendPart(const ModelPart& part, MeshData& mesh) {
  std::vector<Face> faces = ShapeFaces(part);
  const glm::quat rotation = PartRotation(part.rotation);
  glm::vec3 interior{0.0f};
  for (Face& face : faces) {
    // Scaling comes before rotation so that size is measured along the part's own axes, and
    // position is added last so that the part turns about its centre.
    for (glm::vec3& p : face) p = part.position + rotation * (p * part.size);
    interior += Centroid(face);
  }
  // Every shape is convex, so the mean of the face centres lies inside it and tells outside
  // from inside for every face.
  interior /= static_cast<float>(faces.size());
  // Needs a second pass, as the interior point is known only after all faces have been
  // transformed.
  for (Face& face : faces) EmitFace(face, interior, part.color, mesh);
}

MeshData BuildMesh(const ModelData& model) {
  MeshData mesh;
  for (const ModelPart& part : model.parts) AppendPart(part, mesh);
  if (mesh.vertices.empty()) return mesh;
  // Starts from a real vertex, not from zero, which would stretch the bounds of an off-centre
  // model to the origin.
  mesh.boundsMin = mesh.boundsMax = mesh.vertices.front().position;
  for (const MeshVertex& v : mesh.vertices) {
    mesh.boundsMin = glm::min(mesh.boundsMin, v.position);
    mesh.boundsMax = glm::max(mesh.boundsMax, v.position);
  }
  return mesh;
}

}  // namespace squall
