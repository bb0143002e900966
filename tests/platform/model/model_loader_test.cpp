/*
 * Exercises ParseModel on JSON text held in memory and LoadModel on files, from a model that sets
 * every key to malformed input. Both return a ModelResult that tests as true on success and
 * otherwise carries an error text. The tests check that result first and print its error, then
 * look at the parts. Bad inputs sit in a table that drives one parameterised test, so a new rule
 * needs one more row and no new code.
 */
#include "platform/model/model_loader.h"

#include <cstdio>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace squall {
namespace {

using ::testing::HasSubstr;

// The first part sets each key. The wedge leaves out position, size and segments, so it shows the
// defaults 0, 1 and 8, and its three-number color shows that a missing alpha becomes 1.
TEST(ModelLoader, ReadsEveryKeyAndDefaultsTheRest) {
  const ModelResult result = ParseModel(R"({"parts": [
      {"shape": "cylinder", "position": [1, 2, 3], "rotation": [0, 90, 0], "size": [2, 4, 2],
       "color": [0.5, 0.25, 1, 0.5], "segments": 6},
      {"shape": "wedge", "color": [0.1, 0.2, 0.3]}]})",
                                        "inline");
  ASSERT_TRUE(result) << result.error;
  // Has to stop the test on a mismatch, because the lines below index parts 0 and 1.
  ASSERT_EQ(result.model.parts.size(), 2u);
  const ModelPart& a = result.model.parts[0];
  EXPECT_EQ(a.shape, ModelShape::Cylinder);
  EXPECT_EQ(a.position, glm::vec3(1, 2, 3));
  EXPECT_EQ(a.rotation, glm::vec3(0, 90, 0));
  EXPECT_EQ(a.size, glm::vec3(2, 4, 2));
  EXPECT_EQ(a.color, glm::vec4(0.5f, 0.25f, 1, 0.5f));
  EXPECT_EQ(a.segments, 6);
  const ModelPart& b = result.model.parts[1];
  EXPECT_EQ(b.shape, ModelShape::Wedge);
  EXPECT_EQ(b.position, glm::vec3(0));
  EXPECT_EQ(b.size, glm::vec3(1));
  EXPECT_EQ(b.color, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
  EXPECT_EQ(b.segments, 8);
}

TEST(ModelLoader, ReadsEveryShapeName) {
  // The loop index is cast to ModelShape, so this also pins the order: the names must stand in the
  // same order as the enum's values, counting from 0.
  for (size_t i = 0; i < std::size(kModelShapeNames); ++i) {
    const std::string text =
        R"({"parts": [{"shape": ")" + std::string(kModelShapeNames[i]) + R"("}]})";
    const ModelResult result = ParseModel(text, "inline");
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.model.parts[0].shape, static_cast<ModelShape>(i)) << kModelShapeNames[i];
  }
}

struct BadModelCase {
  const char* json;
  const char* message;
};

class ModelLoaderErrors : public ::testing::TestWithParam<BadModelCase> {};

// The file name passed in must come right before the message. The parts must be empty even when an
// earlier part was valid, as in the row where a good box precedes the unknown "tube".
TEST_P(ModelLoaderErrors, NameTheFileAndTheJsonPath) {
  const ModelResult result = ParseModel(GetParam().json, "models/tree.json");
  EXPECT_FALSE(result);
  EXPECT_THAT(result.error, HasSubstr(std::string("models/tree.json: ") + GetParam().message));
  EXPECT_TRUE(result.model.parts.empty());
}

// The column is counted from 1: two spaces, the quoted key, a colon, a space and the bracket fill
// 12 columns, so the stray comma is at 13. The two number rows differ in kind: 1e400 overflows a
// double while parsing, whereas 1e39 fits a double but exceeds the float maximum of about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelLoaderErrors,
    ::testing::Values(BadModelCase{"{\n  \"parts\": [,", "line 2, column 13: syntax error"},
                      BadModelCase{R"(1e400)", "line 1, column 1: number overflow"},
                      BadModelCase{R"({"parts": [{"shape": "box", "size": [1e39, 1, 1]}]})",
                                   "parts[0].size: 1e+39 is out of range for a float"},
                      BadModelCase{R"([])", "parts: expected an array"},
                      BadModelCase{R"({"parts": {}})", "parts: expected an array"},
                      BadModelCase{R"({"parts": [7]})", "parts[0]: expected an object"},
                      BadModelCase{R"({"parts": [{"size": [1, 1, 1]}]})",
                                   "parts[0].shape: missing"},
                      BadModelCase{R"({"parts": [{"shape": "box"}, {"shape": "tube"}]})",
                                   "parts[1].shape: unknown shape \"tube\""},
                      BadModelCase{R"({"parts": [{"shape": "box", "size": [1, 2]}]})",
                                   "parts[0].size: expected an array of 3 numbers"},
                      BadModelCase{R"({"parts": [{"shape": "box", "position": [1, "a", 2]}]})",
                                   "parts[0].position: expected an array of 3 numbers"},
                      BadModelCase{R"({"parts": [{"shape": "box", "color": [1, 1]}]})",
                                   "parts[0].color: expected an array of 3 or 4 numbers"},
                      BadModelCase{R"({"parts": [{"shape": "cone", "segments": 2}]})",
                                   "parts[0].segments: expected a whole number from 3 to 64"},
                      BadModelCase{R"({"parts": [{"shape": "cone", "segments": 5.5}]})",
                                   "parts[0].segments: expected a whole number"},
                      BadModelCase{R"({"parts": [{"shape": "box", "colour": [1, 0, 0]}]})",
                                   "parts[0].colour: unknown key"}));

TEST(ModelLoader, MissingFileIsAnErrorNamingIt) {
  const ModelResult result = LoadModel("/nonexistent/dir/rock.json");
  EXPECT_FALSE(result);
  EXPECT_THAT(result.error, HasSubstr("/nonexistent/dir/rock.json: can't be read"));
}

TEST(ModelLoader, ReadsAFileFromDisk) {
  const std::string path = ::testing::TempDir() + "model_loader_test.json";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before LoadModel opens it.
  std::ofstream(path) << R"({"parts": [{"shape": "sphere", "size": [2, 2, 2]}]})";
  const ModelResult result = LoadModel(path);
  // Deleted before the assertions, since a failing ASSERT returns at once and would leave the file
  // behind.
  std::remove(path.c_str());
  ASSERT_TRUE(result) << result.error;
  EXPECT_EQ(result.model.parts[0].shape, ModelShape::Sphere);
}

TEST(ModelLoader, ShippedModelsLoad) {
  for (const char* name : {"tree", "house", "car", "rock", "fence", "lamp"}) {
    const std::string path = std::string(SQUALL_SOURCE_DIR) + "/assets/models/" + name + ".json";
    const ModelResult result = LoadModel(path);
    // EXPECT lets the loop go on, so one broken model does not hide errors in the others.
    EXPECT_TRUE(result) << result.error;
    EXPECT_FALSE(result.model.parts.empty()) << path;
  }
}

}  // namespace
}  // namespace squall
