/*
 * Checks that a navigation mesh built twice from the same input is read back from disk the second
 * time, and that changed input or a damaged file leads to a real build. NavMesh::Build consults
 * the cache itself; the tests observe it through FromCache and through the files in the folder.
 * That folder is a setting shared by the whole process, so it must be set before a build and put
 * back after each test.
 */
#include "platform/nav/nav_cache.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/nav/nav_test_arena.h"

namespace squall {
namespace {

namespace fs = std::filesystem;
using nav_test::Arena;

// A cache folder of its own for each test, gone afterwards; the cache is off again after it.
class NavCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder =
        fs::temp_directory_path() /
        ("squall-nav-cache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Two runs can arrive at the same folder name, so leftovers of an interrupted run are cleared;
    // otherwise the first build could find a cached file.
    fs::remove_all(folder);
    NavCache::SetFolder(folder.string());
  }
  void TearDown() override {
    NavCache::SetFolder("");
    fs::remove_all(folder);
  }
  // Iterating a missing directory would throw, so a folder that does not exist yet counts as
  // empty. The order of entries is unspecified; callers use the count, or the sole file.
  std::vector<fs::path> Files() const {
    std::vector<fs::path> files;
    if (fs::exists(folder)) {
      for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    }
    return files;
  }
  fs::path folder;
};

TEST_F(NavCacheTest, ASecondBuildOfTheSameGeometryIsReadBackAndBehavesTheSame) {
  std::string error;
  NavMesh built;
  ASSERT_TRUE(built.Build(Arena(), NavBuildSettings{}, &error)) << error;
  EXPECT_FALSE(built.FromCache());
  ASSERT_EQ(Files().size(), 1u);

  NavMesh read;
  ASSERT_TRUE(read.Build(Arena(), NavBuildSettings{}, &error)) << error;
  EXPECT_TRUE(read.FromCache());
  EXPECT_EQ(read.PolygonCount(), built.PolygonCount());
  std::vector<glm::vec3> a, b;
  EXPECT_EQ(built.FindPath({-8, 0, 0}, {8, 0, 0}, &a), NavPathStatus::Complete);
  EXPECT_EQ(read.FindPath({-8, 0, 0}, {8, 0, 0}, &b), NavPathStatus::Complete);
  // Exact equality is intended: the mesh read back must give the very same corners, not merely
  // close ones.
  EXPECT_EQ(a, b);
}

TEST_F(NavCacheTest, OtherGeometryOrSettingsAreAnotherKeyAndAreBuilt) {
  NavGeometry moved = Arena();
  moved.AddBox({6, 1, 6}, {1, 1, 1}, NavTriangle::Obstacle);
  NavBuildSettings coarse;
  coarse.cellSize = 0.5f;
  const uint64_t key = NavCache::Key(Arena(), NavBuildSettings{});
  // Two separately made arenas must give one key, so the key depends on content and not on the
  // object.
  EXPECT_EQ(key, NavCache::Key(Arena(), NavBuildSettings{}));
  EXPECT_NE(key, NavCache::Key(moved, NavBuildSettings{}));
  EXPECT_NE(key, NavCache::Key(Arena(), coarse));

  std::string error;
  NavMesh first, second;
  ASSERT_TRUE(first.Build(Arena(), NavBuildSettings{}, &error)) << error;
  ASSERT_TRUE(second.Build(moved, NavBuildSettings{}, &error)) << error;
  EXPECT_FALSE(second.FromCache());
  // The coarse settings are compared by key alone and not built, which leaves two files: one for
  // the arena and one for the moved geometry.
  EXPECT_EQ(Files().size(), 2u);
}

TEST_F(NavCacheTest, ADamagedFileIsRebuiltAndReplaced) {
  std::string error;
  NavMesh mesh;
  ASSERT_TRUE(mesh.Build(Arena(), NavBuildSettings{}, &error)) << error;
  ASSERT_EQ(Files().size(), 1u);
  const fs::path file = Files()[0];
  const auto size = fs::file_size(file);
  // Each rebuild must restore the full size, so the second round cuts a whole file again. Losing a
  // single byte must be noticed as well as losing half.
  for (const auto damage : {size / 2, size - 1}) {
    SCOPED_TRACE(damage);
    fs::resize_file(file, damage);  // torn
    NavMesh again;
    ASSERT_TRUE(again.Build(Arena(), NavBuildSettings{}, &error)) << error;
    EXPECT_FALSE(again.FromCache());
    EXPECT_EQ(fs::file_size(file), size);
  }
  {
    // Opening for both in and out keeps the existing contents, where out alone would truncate
    // them. The length stays the same, so this damage can't be noticed by size. The enclosing
    // block closes the stream before the next build reads the file.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(size) - 8);
    f.put('\x5a');  // a flipped byte in the tile
  }
  NavMesh again;
  ASSERT_TRUE(again.Build(Arena(), NavBuildSettings{}, &error)) << error;
  EXPECT_FALSE(again.FromCache());
}

TEST(NavCacheOffTest, WithNoFolderNothingIsWritten) {
  // Set here explicitly so that the result does not depend on which test ran before.
  NavCache::SetFolder("");
  std::string error;
  NavMesh mesh;
  ASSERT_TRUE(mesh.Build(Arena(), NavBuildSettings{}, &error)) << error;
  EXPECT_FALSE(mesh.FromCache());
}

}  // namespace
}  // namespace squall
