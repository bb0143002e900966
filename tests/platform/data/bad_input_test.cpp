/*
 * Feeds SceneLoader and ReadTextFile broken or awkward input and checks that they answer with a
 * null scene or false plus a message. Each test builds its input in its own scratch folder, then
 * loads it, and most look for the part of the message that tells what is wrong. The first test is
 * the exception: its input is valid, and the references in an overridden list must resolve.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/json_file.h"
#include "platform/data/scene_loader.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "tests/platform/data/probe_components.h"
#include "tests/platform/data/scratch_folder.h"

namespace squall {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class BadInputTest : public ::testing::Test {
 protected:
  // Scenes here name the type "Probe", which the loader can resolve only once it is registered.
  BadInputTest() { testutil::RegisterProbeComponents(); }
  SceneLoadResult Load(const std::string& sceneText) {
    folder.Write("Scene.json", sceneText);
    return SceneLoader(folder.path()).LoadFile(folder.path() / "Scene.json");
  }
  Engine engine;
  testutil::ScratchFolder folder;
};

// An override that replaces a prefab's list of references with a longer one used to free the
// list while the prefab's own references still pointed into it.
TEST_F(BadInputTest, OverriddenListOfReferencesResolvesToTheNewList) {
  // The prefab names its objects from its own root ("./A"), the scene from the instance's name
  // ("P/A"). Both lists grow from one entry to three; the repeated "P/A" must stay as two entries,
  // and the null must come out as an empty reference.
  folder.Write("prefabs/p.json", R"({"name": "Root",
    "components": [{"type": "Probe", "crowd": ["./A"], "route": [{"look": "./A"}]}],
    "children": [{"name": "A"}, {"name": "B"}]})");
  SceneLoadResult loaded = Load(R"({"objects": [{"prefab": "prefabs/p.json", "name": "P",
    "set": {"Probe": {"crowd": ["P/A", "P/B", "P/A"],
                      "route": [{"look": "P/B"}, {"look": "P/B"}, {"look": null}]}}}]})");

  ASSERT_NE(loaded.scene, nullptr) << loaded.error;
  GameObject* root = loaded.scene->objects().front().get();
  const auto* probe = root->GetComponent<testutil::Probe>();
  ASSERT_EQ(probe->crowd.size(), 3u);
  EXPECT_EQ(probe->crowd[0]->Path(), "P/A");
  EXPECT_EQ(probe->crowd[1]->Path(), "P/B");
  EXPECT_EQ(probe->crowd[2]->Path(), "P/A");
  ASSERT_EQ(probe->route.size(), 3u);
  EXPECT_EQ(probe->route[1].look->Path(), "P/B");
  EXPECT_FALSE(probe->route[2].look);
}

// Gives one object with `depth` levels of children below it. For 1 the text is {"objects":
// [{"children": [{}]}]}.
std::string NestedChildren(int depth) {
  std::string text = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) text += R"({"children": [)";
  text += "{}";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

TEST_F(BadInputTest, ChildrenNestedPastTheLimitAreRefused) {
  EXPECT_NE(Load(NestedChildren(200)).scene, nullptr);

  // Each level adds an object and an array, so 300 levels nest 603 values deep. That is under the
  // reader's limit of 1024, which leaves the refusal to the limit of 256 on children.
  const SceneLoadResult deep = Load(NestedChildren(300));
  EXPECT_EQ(deep.scene, nullptr);
  EXPECT_THAT(deep.error, HasSubstr("/children/0/children/0/"));
  EXPECT_THAT(deep.error, HasSubstr("children nest deeper than 256 levels"));

  // Far deeper, the file is refused as it is read, before anything walks it.
  const SceneLoadResult deeper = Load(NestedChildren(20000));
  EXPECT_EQ(deeper.scene, nullptr);
  EXPECT_THAT(deeper.error, HasSubstr("Scene.json: values nest deeper than 1024 levels"));
}

// What a path given as a data file can turn out to be.
struct OddFileCase {
  const char* name;
  fs::path (*make)(const testutil::ScratchFolder& folder);
  const char* what;
};

const OddFileCase kOddFiles[] = {
    {"Missing", [](const testutil::ScratchFolder& f) { return f.path() / "none.json"; },
     "can't be read (No such file or directory)"},
    {"Folder",
     [](const testutil::ScratchFolder& f) {
       fs::create_directories(f.path() / "dir.json");
       return f.path() / "dir.json";
     },
     "is a folder, not a file"},
    {"Fifo",
     [](const testutil::ScratchFolder& f) {
       // Opening a FIFO for reading normally blocks until something opens it for writing, so a
       // reader that skipped the type check would hang here.
       const fs::path fifo = f.path() / "fifo.json";
       mkfifo(fifo.c_str(), 0600);
       return fifo;
     },
     "is not a regular file"},
    {"EndlessDevice", [](const testutil::ScratchFolder&) { return fs::path("/dev/zero"); },
     "is not a regular file"},
    {"TooLarge",
     [](const testutil::ScratchFolder& f) {
       // Stretching an empty file to one byte over the limit sets its size without the test
       // writing 16 MiB of data.
       const fs::path big = f.Write("big.json", "");
       fs::resize_file(big, kMaxDataFileBytes + 1);
       return big;
     },
     "more than the 16777216 a data file may have"},
    {"LoopOfLinks",
     [](const testutil::ScratchFolder& f) {
       fs::create_symlink(f.path() / "b.json", f.path() / "a.json");
       fs::create_symlink(f.path() / "a.json", f.path() / "b.json");
       return f.path() / "a.json";
     },
     "Too many levels of symbolic links"},
};

class OddFile : public ::testing::TestWithParam<OddFileCase> {
 protected:
  testutil::ScratchFolder folder;
};

// The same path goes to ReadTextFile directly and then through SceneLoader, and the reason must
// survive in both messages. /dev/zero has no end, so it must be turned away by its type, not by
// reading up to the limit.
TEST_P(OddFile, IsReportedNamingItWithoutBlockingOrReading) {
  const fs::path path = GetParam().make(folder);
  std::string text, error;
  EXPECT_FALSE(ReadTextFile(path, kMaxDataFileBytes, text, error));
  EXPECT_THAT(error, StartsWith(path.string() + ": "));
  EXPECT_THAT(error, HasSubstr(GetParam().what));

  testutil::RegisterProbeComponents();
  Engine engine;
  const SceneLoadResult loaded = SceneLoader(folder.path()).LoadFile(path);
  EXPECT_EQ(loaded.scene, nullptr);
  EXPECT_THAT(loaded.error, HasSubstr(GetParam().what));
}

// The case's name becomes the end of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, OddFile, ::testing::ValuesIn(kOddFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// An asset folder that can't be looked into gives a message, not an exception.
TEST_F(BadInputTest, AssetFolderInALoopOfLinksIsReported) {
  // Each link points at the other, so resolving the asset folder never ends in a real one.
  // HasScene can only say no; the reason comes from LoadByName.
  fs::create_symlink(folder.path() / "y", folder.path() / "x");
  fs::create_symlink(folder.path() / "x", folder.path() / "y");
  SceneLoader loader(folder.path() / "x");

  EXPECT_FALSE(loader.HasScene("Menu"));
  const SceneLoadResult loaded = loader.LoadByName("Menu");
  EXPECT_EQ(loaded.scene, nullptr);
  EXPECT_THAT(loaded.error, HasSubstr("scene 'Menu': "));
  EXPECT_THAT(loaded.error, HasSubstr("Too many levels of symbolic links"));
}

}  // namespace
}  // namespace squall
