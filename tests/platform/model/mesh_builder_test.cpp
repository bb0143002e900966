#include "platform/model/mesh_builder.h"

#include <map>
#include <set>
#include <tuple>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace squall {
namespace {

struct ShapeCase {
  ModelShape shape;
  int segments;
  size_t triangles;
};

class MeshBuilderShapes : public ::testing::TestWithParam<ShapeCase> {
 protected:
  static ModelPart Part(const ShapeCase& c) {
    ModelPart part;
    part.shape = c.shape;
    part.segments = c.segments;
    part.position = {3, 1, -2};
    part.rotation = {10, 35, -20};
    part.size = {2, 3, 1.5f};
    part.color = {0.2f, 0.6f, 0.3f, 1.0f};
    return part;
  }
};

TEST_P(MeshBuilderShapes, FlatFacesPointOutwards) {
  const ModelPart part = Part(GetParam());
  const MeshData mesh = BuildMesh(ModelData{{part}});
  ASSERT_EQ(mesh.indices.size(), GetParam().triangles * 3);
  glm::vec3 interior(0.0f);  // every shape is convex: the mean corner lies inside
  for (const MeshVertex& v : mesh.vertices) interior += v.position;
  interior /= static_cast<float>(mesh.vertices.size());
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    const MeshVertex& a = mesh.vertices[mesh.indices[t]];
    const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
    const MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
    const glm::vec3 wound =
        glm::normalize(glm::cross(b.position - a.position, c.position - a.position));
    // The winding, the stored normal and "away from the centre" all agree, and a triangle's
    // corners carry one normal: the faces are flat.
    EXPECT_GT(glm::dot(wound, a.normal), 0.999f) << "triangle " << t / 3;
    EXPECT_EQ(a.normal, b.normal);
    EXPECT_EQ(a.normal, c.normal);
    const glm::vec3 centre = (a.position + b.position + c.position) / 3.0f;
    EXPECT_GT(glm::dot(a.normal, centre - interior), 0.0f) << "triangle " << t / 3;
    EXPECT_EQ(a.color, part.color);
  }
}

TEST_P(MeshBuilderShapes, NoVertexIsSharedBetweenFacesOfDifferentNormals) {
  const MeshData mesh = BuildMesh(ModelData{{Part(GetParam())}});
  std::map<uint32_t, glm::vec3> normalOfIndex;
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    const glm::vec3 n = mesh.vertices[mesh.indices[t]].normal;
    for (size_t k = 0; k < 3; ++k) {
      auto [it, inserted] = normalOfIndex.emplace(mesh.indices[t + k], n);
      EXPECT_TRUE(inserted || glm::dot(it->second, n) > 0.9999f);
    }
  }
}

TEST_P(MeshBuilderShapes, StaysInsideTheSizeBoxAndTouchesIt) {
  ModelPart part = Part(GetParam());
  part.position = {0, 0, 0};
  part.rotation = {0, 0, 0};
  const MeshData mesh = BuildMesh(ModelData{{part}});
  const glm::vec3 half = part.size * 0.5f + 1e-5f;
  for (const MeshVertex& v : mesh.vertices) {
    EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(v.position), half)));
  }
  // Every shape spans its full height and most of its width (a three-sided prism, inscribed in
  // the size's ellipse, reaches three quarters).
  EXPECT_NEAR(mesh.boundsMax.y - mesh.boundsMin.y, part.size.y, 1e-4f);
  EXPECT_GT(mesh.boundsMax.x - mesh.boundsMin.x, 0.74f * part.size.x);
  EXPECT_GT(mesh.boundsMax.z - mesh.boundsMin.z, 0.74f * part.size.z);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeshBuilderShapes,
                         ::testing::Values(ShapeCase{ModelShape::Box, 8, 12},
                                           ShapeCase{ModelShape::Cylinder, 8, 8 * 2 + 6 * 2},
                                           ShapeCase{ModelShape::Cylinder, 3, 3 * 2 + 1 * 2},
                                           ShapeCase{ModelShape::Cone, 8, 8 + 6},
                                           ShapeCase{ModelShape::Sphere, 8, 80},
                                           ShapeCase{ModelShape::Pyramid, 8, 4 + 2},
                                           ShapeCase{ModelShape::Wedge, 8, 8}));

TEST(MeshBuilder, BoundsCoverEveryPartAfterItsTransform) {
  ModelPart trunk;
  trunk.shape = ModelShape::Cylinder;
  trunk.position = {0, 0.5f, 0};
  trunk.size = {0.4f, 1, 0.4f};
  ModelPart crown;
  crown.shape = ModelShape::Box;
  crown.position = {0, 2, 0};
  crown.rotation = {0, 45, 0};
  crown.size = {2, 2, 2};
  const MeshData mesh = BuildMesh(ModelData{{trunk, crown}});
  const float diagonal = std::sqrt(2.0f);  // a unit-half box turned 45° reaches √2 out
  EXPECT_NEAR(mesh.boundsMin.y, 0.0f, 1e-5f);
  EXPECT_NEAR(mesh.boundsMax.y, 3.0f, 1e-5f);
  EXPECT_NEAR(mesh.boundsMax.x, diagonal, 1e-4f);
  EXPECT_NEAR(mesh.boundsMin.z, -diagonal, 1e-4f);
}

TEST(MeshBuilder, RotationTurnsZThenXThenY) {
  // A thin box along +z, turned 90° about y, must lie along x: y turns forward into right.
  ModelPart part;
  part.size = {0.1f, 0.1f, 4};
  part.rotation = {0, 90, 0};
  MeshData mesh = BuildMesh(ModelData{{part}});
  EXPECT_NEAR(mesh.boundsMax.x, 2.0f, 1e-5f);
  EXPECT_NEAR(mesh.boundsMax.z, 0.05f, 1e-5f);
  // z first, then x: 90° about z leaves the long axis on z, then 90° about x tips it to −y.
  part.rotation = {90, 0, 90};
  mesh = BuildMesh(ModelData{{part}});
  EXPECT_NEAR(mesh.boundsMin.y, -2.0f, 1e-5f);
}

TEST(MeshBuilder, EmptyAndDegenerateModels) {
  const MeshData empty = BuildMesh(ModelData{});
  EXPECT_TRUE(empty.vertices.empty());
  EXPECT_EQ(empty.boundsMin, glm::vec3(0));
  EXPECT_EQ(empty.boundsMax, glm::vec3(0));
  // A flat box keeps its two big faces and drops the four zero-area ones.
  ModelPart flat;
  flat.size = {2, 0, 2};
  EXPECT_EQ(BuildMesh(ModelData{{flat}}).indices.size(), 2u * 2 * 3);
  // A mirrored part still faces outwards.
  ModelPart mirrored;
  mirrored.size = {-1, 1, 1};
  const MeshData mesh = BuildMesh(ModelData{{mirrored}});
  for (const MeshVertex& v : mesh.vertices) EXPECT_GT(glm::dot(v.normal, v.position), 0.0f);
}

TEST(MeshBuilder, TranslucencyComesFromPartColours) {
  ModelPart glass;
  glass.color = {1, 1, 1, 0.5f};
  EXPECT_TRUE(BuildMesh(ModelData{{ModelPart{}, glass}}).HasTranslucency());
  EXPECT_FALSE(BuildMesh(ModelData{{ModelPart{}}}).HasTranslucency());
}

}  // namespace
}  // namespace squall
