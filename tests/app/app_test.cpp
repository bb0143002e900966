// The squall binary as a person or a script drives it: options, scripts, reports, exit codes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/script.h"
#include "app_run.h"
#include "core/save_keys.h"

namespace squall {
namespace {

namespace fs = std::filesystem;

// The run is fixed by frame count and step, so the expected time can be worked out: 10 frames of
// 0.0166 s make 0.166 s. The small tolerance leaves room for rounding in the sum and in the
// report's number.
TEST_F(AppRun, HeadlessRunWritesReportWithSettings) {
  const RunResult r = Run("--headless --scene-file " + Fixture("small.json") +
                          " --frames 10 --dt 0.0166 --report " + (dir_ / "r.json").string());
  // Stopping here matters: after a failed run there may be no report, and ReadJson throws on a
  // missing file, which would hide the output that tells why.
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json report = ReadJson("r.json");
  EXPECT_EQ(report["frame"], 10);
  EXPECT_NEAR(report["time"].get<double>(), 0.166, 1e-4);
  EXPECT_EQ(report["scene"], "small");
  // FindObject returns a pointer into `report`, so `report` has to outlive `child` and `camera`.
  // Null means that no object has this path, hence the ASSERT before each is dereferenced.
  const nlohmann::json* child = FindObject(report, "World/Child");
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE((*child)["activeSelf"].get<bool>());
  // Components are picked by their place in the list: the position is expected in slot 0, and
  // below the Camera in slot 1. A change in the order in which the report writes components breaks
  // these lines.
  EXPECT_EQ((*child)["components"][0]["fields"]["position"], nlohmann::json({1.0, 3.0, 3.0}));
  const nlohmann::json* camera = FindObject(report, "Main Camera");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ((*camera)["components"][1]["type"], "Camera");
  EXPECT_EQ((*camera)["components"][1]["fields"]["fieldOfView"], 50.0);
}

// One failing command line and what it must give. `name` serves only to label a failure.
struct BadRun {
  const char* name;
  // Owned strings, not pointers, because some cases build their words from the test's own folder
  // at run time.
  std::string args;
  // In the table below, 2 stands for a wrong command line or script and 3 for a scene that can't
  // be loaded. A folder given as a script therefore ends in 2, and the same folder given as a
  // scene file in 3.
  int exitCode;
  // Looked for as a part of the output, so it holds just the stable piece of the message and
  // leaves out the folder, which differs from run to run.
  std::string message;
};

TEST_F(AppRun, BadInputStopsWithOneClearMessage) {
  // Pairs of file name and content. The first is broken JSON (a comma before the closing brace);
  // the other three are valid JSON that fails on its meaning, and their messages must give the
  // path to the faulty element, such as /objects/0/components/0/zoom.
  const std::string scenes[][2] = {
      {"syntax.json", R"({"objects": [{"name": "a",}]})"},
      {"type.json", R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})"},
      {"setting.json",
       R"({"objects": [{"name": "a", "components": [{"type": "Camera", "zoom": 2}]}]})"},
      {"value.json",
       R"({"objects": [{"name": "a", "components": [{"type": "Camera", "fieldOfView": "wide"}]}]})"},
  };
  for (const auto& [file, content] : scenes) Write(file, content);
  // The first line is well formed and the second is not, so the expected "bad.script:2:" shows
  // that lines are counted and not just reported as the first.
  Write("bad.script", "at 1 click Canvas/Button\nat two quit\n");
  Write("unknown.script", "at 1 dance\n");
  Write("key.script", "at 1 key-down Enter\n");
  // Ends in a slash so that file names can be appended, and is also used bare as the folder in the
  // two "is a folder" cases.
  const std::string d = dir_.string() + "/";
  // /dev/zero never reaches an end of file, so those two cases finish only if the binary refuses
  // the device before trying to read it whole.
  const BadRun cases[] = {
      {"unknown option", "--headless --bogus", 2, "unknown option '--bogus'"},
      {"missing value", "--headless --frames", 2, "option --frames expects"},
      {"bad number", "--headless --dt fast", 2, "option --dt expects seconds per frame"},
      {"bad language", "--lang de", 2, "option --lang expects ru or en"},
      {"script time", "--headless --script " + d + "bad.script", 2,
       "bad.script:2: 'two' is not a time"},
      {"script command", "--headless --script " + d + "unknown.script", 2,
       "unknown.script:1: unknown command 'dance'"},
      {"syntax error", "--headless --scene-file " + d + "syntax.json", 3,
       "syntax.json: line 1, column"},
      {"unknown type", "--headless --scene-file " + d + "type.json", 3,
       "type.json: /objects/0/components/0/type: unknown component type 'Nope'"},
      {"unknown setting", "--headless --scene-file " + d + "setting.json", 3,
       "setting.json: /objects/0/components/0/zoom: unknown setting 'zoom' of Camera"},
      {"wrong type", "--headless --scene-file " + d + "value.json", 3,
       "value.json: /objects/0/components/0/fieldOfView: expected a number"},
      {"missing scene", "--headless --scene Nowhere", 3, "scene 'Nowhere' does not exist"},
      {"unsafe scene name", "--headless --scene ../etc", 3, "scene name '../etc' is not valid"},
      {"game option with prefs", "--headless prefs list", 2, "only --data-dir goes with prefs"},
      {"folder as scene file", "--headless --scene-file " + d, 3, "is a folder, not a file"},
      {"folder as script", "--headless --script " + d, 2, "is a folder, not a file"},
      {"device as scene file", "--headless --scene-file /dev/zero", 3, "not a regular file"},
      {"device as script", "--headless --script /dev/zero", 2, "not a regular file"},
      {"script key", "--headless --script " + d + "key.script", 2,
       "key.script:1: unknown key 'Enter'"},
  };
  // The checks are EXPECT, not ASSERT, so one wrong message doesn't keep the remaining cases from
  // running.
  for (const BadRun& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.name << "\n" << r.output;
  }
}

TEST_F(AppRun, ScriptLinesRunAtTheirTimeAndQuitStillReports) {
  // The report path is written into the script itself, so this report is separate from the one
  // that --report asks for at the end of the run.
  const std::string script = Write("s.script",
                                   "# comment\n"
                                   "at frame 5 report " +
                                       (dir_ / "at5.json").string() +
                                       "\n"
                                       "at 0.5 quit\n");
  // With steps of 0.1 s, frame 5 would reach 0.5 s, so both script lines fall due before the same
  // frame. The limit of 100 frames is far beyond that: a final report at frame 100 would mean that
  // quit was ignored.
  const RunResult r =
      Run("--headless --scene-file " + Fixture("small.json") + " --dt 0.1 --frames 100 --script " +
          script + " --report " + (dir_ / "end.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(ReadJson("at5.json")["frame"], 4);  // written before frame 5 runs
  EXPECT_EQ(ReadJson("end.json")["frame"], 4);  // the frame reaching 0.5 s never ran
}

// The arena with a level set by script: the bot grows and moves as a level-up would make it, the
// player's own level-up shows; a line that can't be carried out stops the run with its reason.
TEST_F(AppRun, SetLevelLevelsAndPlacesATornadoOfTheMatch) {
  const std::string arena = std::string(SQUALL_SOURCE_DIR) + "/scenes/Arena.json";
  // The words are read from the end of the line: "Bot 2 4 5 -40" is the tornado "Bot 2", level 4,
  // at x 5 and z -40. The report comes 0.2 s later, four steps of 0.05 s, which leaves little time
  // to drift from the place.
  const std::string good = Write("good.script",
                                 "at 1 set-level Bot 2 4 5 -40\n"
                                 "at 1 set-level player 3\n"
                                 "at 1.2 report " +
                                     (dir_ / "after.json").string() + "\n");
  const RunResult r =
      Run("--headless --scene-file " + arena +
          " --dt 0.05 --seed 3 --seconds 1.3 --board http://127.0.0.1:9 --script " + good);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json report = ReadJson("after.json");
  // Gives a copy of the fields of the first component of that type, or a null value when the
  // object or the component is missing. It reads `report` by reference, so it can't be used beyond
  // this test.
  auto component = [&](const std::string& path, const std::string& type) {
    const nlohmann::json* o = FindObject(report, path);
    if (o == nullptr) return nlohmann::json();
    for (const auto& c : (*o)["components"]) {
      if (c["type"] == type) return c["fields"];
    }
    return nlohmann::json();
  };
  const nlohmann::json bot = component("Bot 2", "EnemyTornadoController");
  EXPECT_EQ(bot["lvl"], 4);
  // From level 1 to level 4 the need goes 25, 50, 100, 200.
  EXPECT_EQ(bot["needScore"], 25 * 8);  // doubled at each of three level-ups
  // Must be a copy: the lambda's result is a temporary that dies at the end of this statement, and
  // a reference into it would dangle.
  const nlohmann::json at = component("Bot 2", "Transform")["position"];
  EXPECT_NEAR(at[0].get<double>(), 5, 2);  // it has begun to move on from there
  EXPECT_NEAR(at[2].get<double>(), -40, 2);
  EXPECT_GT(component("Bot 2", "Transform")["localScale"][0].get<double>(), 1.5);
  // Its name came along rather than trailing across the map.
  EXPECT_NEAR(component("Labels/Bot 2", "Transform")["position"][0].get<double>(), 5, 3);
  EXPECT_EQ(component("Player", "PlayerController")["lvl"], 3);
  EXPECT_EQ(component("Canvas/LevelPopup", "Text")["text"], "LEVEL 3");

  // Script lines and the reason they must give. The last one first raises Bot 1 to 3, which works,
  // and then asks for 2, so the message has to name the level reached during the run.
  const std::pair<const char*, const char*> bad[] = {
      {"at 1 set-level Nobody 2", "no tornado 'Nobody' in the match"},
      {"at 1 set-level player 9", "it can go up to 8, never down"},
      {"at 1 set-level Bot 1 3\nat 1.1 set-level Bot 1 2",
       "Bot 1 is level 3; it can go up to 8, never down"},
  };
  for (const auto& [lines, message] : bad) {
    const std::string script = Write("bad.script", std::string(lines) + "\n");
    const RunResult b =
        Run("--headless --scene-file " + arena +
            " --dt 0.05 --seed 3 --seconds 1.3 --board http://127.0.0.1:9 --script " + script);
    EXPECT_EQ(b.exitCode, 2) << lines << "\n" << b.output;
    EXPECT_NE(b.output.find(message), std::string::npos) << lines << "\n" << b.output;
  }
  // The same command in a scene without tornadoes to level: it must end the run with code 2, not
  // be skipped.
  const RunResult menu =
      Run("--headless --scene Menu"
          " --dt 0.05 --seconds 1.3 --script " +
          Write("menu.script", "at 1 set-level player 2\n"));
  EXPECT_EQ(menu.exitCode, 2) << menu.output;
  EXPECT_NE(menu.output.find("set-level: this scene has no match"), std::string::npos)
      << menu.output;
}

TEST_F(AppRun, PrefsToolsRoundTripAndReport) {
  // One prefs command, its exit code and a piece of its output.
  struct Step {
    std::string args;
    int exitCode;
    std::string output;
  };
  // The steps share one data folder, so their order is part of the test: the first get needs an
  // empty store, list needs the three sets before it, and the second delete needs the first. The
  // Russian messages say "no such key exists", "key created" and "key deleted". A missing key
  // gives 1, a bad value or command 2.
  const Step steps[] = {
      {"prefs get GameCount --type int", 1, "Такого ключа не существует"},
      {"prefs set GameCount 7 --type int", 0, "Ключ создан"},
      {"prefs get GameCount --type int", 0, "7"},
      {"prefs set PlayerNamer Вася --type string", 0, "Ключ создан"},
      {"prefs set RColor 0.25 --type float", 0, "Ключ создан"},
      {"prefs list", 0, "GameCount\tint\t7\nPlayerNamer\tstring\tВася\nRColor\tfloat\t0.25\n"},
      {"prefs set GameCount seven --type int", 2, "not a 32-bit integer"},
      {"prefs delete GameCount", 0, "Ключ удалён"},
      {"prefs delete GameCount", 1, "Такого ключа не существует"},
      {"prefs frobnicate", 2, "unknown or incomplete command"},
  };
  for (const Step& s : steps) {
    const RunResult r = Run(s.args);
    EXPECT_EQ(r.exitCode, s.exitCode) << s.args << "\n" << r.output;
    EXPECT_NE(r.output.find(s.output), std::string::npos) << s.args << "\n" << r.output;
  }
  // The same store is now read by the game and not by the tools. PlayerNamer was never deleted
  // above, so its value must still be there.
  const RunResult r = Run("--headless --scene-file " + Fixture("small.json") +
                          " --frames 1 --report " + (dir_ / "r.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The key is taken from SaveKeys, which ties the name typed in the steps to the one the game's
  // code uses: if they part, this fails.
  EXPECT_EQ(ReadJson("r.json")["prefs"][std::string(SaveKeys::playerName.name)], "Вася");
}

// What keeps a value from reaching the file, set up before `prefs set` runs.
struct UnsavableStore {
  const char* name;
  // Called when the data folder doesn't exist yet. It may put something in its place or fill
  // `shellPrefix`, which Run sets in front of the command.
  std::function<void(const fs::path& data, std::string& shellPrefix)> setUp;
  const char* reason;
};

// A store locked by another process for the whole run, as a game stuck in a commit would hold it.
class HeldLock {
 public:
  // EXCLUSIVE takes the lock at once; a plain BEGIN would wait for the first read or write and
  // hold nothing until then.
  explicit HeldLock(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  }
  // The transaction changed nothing, so COMMIT only gives up the lock before the connection is
  // closed.
  ~HeldLock() {
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  // A copy would share the connection, and both destructors would close it.
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

 private:
  sqlite3* db_ = nullptr;
};

TEST_F(AppRun, PrefsSetSaysWhenTheValueWasNotStored) {
  // The shell's limit and its ignored signal pass on to the binary it starts, so there a write
  // beyond the limit comes back as an error. The output isn't touched by the limit, as it goes
  // through a pipe and not to a file.
  const UnsavableStore cases[] = {
      {"data folder is a file",
       [](const fs::path& data, std::string&) { std::ofstream(data) << "a file"; },
       "cannot create folder"},
      // A file size limit fails writes as a full disk does; the signal would kill the run.
      {"disk full",
       [](const fs::path&, std::string& prefix) { prefix = "trap '' XFSZ; ulimit -f 1; "; },
       "disk"},
  };
  for (const UnsavableStore& c : cases) {
    // Removes a plain file as well as a folder, which is needed after the first case has put a
    // file there.
    fs::remove_all(dir_ / "data");
    // Without this the limit of one case would carry over into the next.
    shellPrefix_.clear();
    c.setUp(dir_ / "data", shellPrefix_);
    const RunResult r = Run("prefs set GameCount 7 --type int");
    EXPECT_EQ(r.exitCode, 3) << c.name << "\n" << r.output;
    EXPECT_NE(r.output.find("not saved"), std::string::npos) << c.name << "\n" << r.output;
    EXPECT_NE(r.output.find(c.reason), std::string::npos) << c.name << "\n" << r.output;
    // The success message must be absent too: a script that reads the output must not see "key
    // created" for a lost value.
    EXPECT_EQ(r.output.find("Ключ создан"), std::string::npos) << c.name << "\n" << r.output;
  }
  // The last case left its size limit and perhaps a partial store behind; the set below has to
  // work.
  shellPrefix_.clear();
  fs::remove_all(dir_ / "data");
  // This run creates the folder and the store in it, so that the lock has a real prefs.db to take
  // hold of.
  ASSERT_EQ(Run("prefs set GameCount 7 --type int").exitCode, 0);
  // Held until the test body ends. Run waits for the binary to exit, so the lock covers the whole
  // of the next command, and it is gone before TearDown deletes the folder.
  HeldLock lock(dir_ / "data" / "prefs.db");
  const RunResult locked = Run("prefs set GameCount 8 --type int");
  EXPECT_EQ(locked.exitCode, 3) << locked.output;
  EXPECT_NE(locked.output.find("locked"), std::string::npos) << locked.output;
  EXPECT_EQ(locked.output.find("Ключ создан"), std::string::npos) << locked.output;
}

TEST_F(AppRun, ModelOutsideTheAssetsNamesTheSceneAndTheObject) {
  // The object is nested on purpose: the message has to give the whole path, Lot/Car, and not just
  // the name Car.
  const std::string scene = Write(
      "escape.json", R"({"objects": [{"name": "Lot", "children": [{"name": "Car", "components": [)"
                     R"({"type": "ModelRenderer", "model": "../../etc/passwd"}]}]}]})");
  const RunResult r = Run("--headless --scene-file " + scene + " --frames 1 --report " +
                          (dir_ / "r.json").string());
  // A bad model path is reported but doesn't stop the run, unlike the scene errors that end in
  // code 3.
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find(scene + ": Lot/Car: model path '../../etc/passwd' must stay inside"),
            std::string::npos)
      << r.output;
}

TEST_F(AppRun, BrokenStoreIsMovedAsideAndTheGameRuns) {
  fs::create_directories(dir_ / "data");
  // Has to be in place before the run, under the name the store is opened by. The text lacks the
  // header of an SQLite file.
  std::ofstream(dir_ / "data" / "prefs.db") << "this is not a database, just bytes";
  const RunResult r = Run("--headless --scene-file " + Fixture("small.json") +
                          " --frames 2 --report " + (dir_ / "r.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  bool movedAside = false;
  for (const auto& entry : fs::directory_iterator(dir_ / "data")) {
    // Only the start of the new name is checked; what follows the dash is left open.
    movedAside = movedAside || entry.path().filename().string().starts_with("prefs.db.corrupt-");
  }
  EXPECT_TRUE(movedAside);
  bool logged = false;
  // Kept in a variable because the loop below walks a part of it; looping straight over a part of
  // the call's result could leave the loop with a destroyed value.
  const nlohmann::json report = ReadJson("r.json");
  for (const auto& line : report["log"]) {
    logged = logged || (line["level"] == "error" &&
                        line["text"].get<std::string>().find("prefs.db") != std::string::npos);
  }
  EXPECT_TRUE(logged);
}

TEST_F(AppRun, OffscreenWindowWritesTheScreenshotAndRendererStats) {
  const std::string shot = (dir_ / "shot.png").string();
  const RunResult r = Run("--scene-file " + Fixture("small.json") +
                          " --frames 3 --dt 0.0166 --width 320 --height 200 --screenshot " + shot +
                          " --report " + (dir_ / "r.json").string());
  // Code 4 means that no window could be opened, which depends on the machine, so the test is
  // skipped and not failed.
  if (r.exitCode == 4) GTEST_SKIP() << "no GL ES 3 here: " << r.output;
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream png(shot, std::ios::binary);
  // Zeroed so that a missing or short file leaves bytes that don't match, and the comparison below
  // fails cleanly.
  char magic[4] = {};
  png.read(magic, 4);
  // A PNG file starts with a non-text byte followed by the letters PNG, hence the offset of 1.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  const nlohmann::json report = ReadJson("r.json");
  ASSERT_TRUE(report.contains("renderer"));
  EXPECT_GE(report["renderer"]["drawCalls"].get<int>(), 0);
}

TEST_F(AppRun, TheRendererFoundLastTimeChoosesTheFirstWindow) {
  // Offscreen rendering is software: whatever the note from the last run says (nothing, right,
  // wrong, garbage), the run ends on a window without multisampling and a note that is right.
  const char* const notes[] = {nullptr, "software\n", "gpu\n", "\x01?"};
  for (const char* note : notes) {
    const fs::path file = dir_ / "data" / "cache" / "renderer";
    // The run before has left its own note here. It must go, or the case with no note would in
    // fact start from "software". Removing a file that isn't there is no error.
    fs::remove(file);
    if (note != nullptr) {
      // The stream creates a file but not the folders above it.
      fs::create_directories(file.parent_path());
      std::ofstream(file) << note;
    }
    const RunResult r =
        Run("--scene-file " + Fixture("small.json") +
            " --frames 1 --width 160 --height 100 --report " + (dir_ / "r.json").string());
    if (r.exitCode == 4) GTEST_SKIP() << "no GL ES 3 here: " << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const nlohmann::json renderer = ReadJson("r.json")["renderer"];
    // A null pointer can't be made into a string, so the case without a note gets a label of its
    // own.
    const std::string was = note != nullptr ? note : "(none)";
    EXPECT_EQ(renderer["quality"], "low") << was;
    EXPECT_EQ(renderer["multisampling"], 0) << was;
    std::ifstream in(file);
    std::string line;
    // getline drops the line break, so the word is compared without it.
    std::getline(in, line);
    EXPECT_EQ(line, "software") << was;
  }
}

TEST_F(AppRun, NoDisplayIsAClearMessage) {
  // With no display the game says so and how to run without one — also when SDL, left to
  // choose, falls back to a driver that shows nothing, which would run an invisible match.
  const char* const environments[] = {
      "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11",
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
  };
  for (const char* environment : environments) {
    // No frame limit is passed, as the run is expected to end before its first frame.
    const RunResult r = Run("--scene-file " + Fixture("small.json"), environment);
    EXPECT_EQ(r.exitCode, 4) << environment << "\n" << r.output;
    EXPECT_NE(r.output.find("can't open a window"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << r.output;
    // Nor is it buried under the sound system's complaints: a run that shows nothing stops
    // before it opens the sound.
    EXPECT_EQ(r.output.find("ALSA"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("without sound"), std::string::npos) << r.output;
  }
}

TEST_F(AppRun, ScreenshotOfAFrameEndsTheRun) {
  const std::string shot = (dir_ / "shot.png").string();
  // Neither --frames nor --seconds is given, so the screenshot at frame 5 is the only thing here
  // that ends the run, and the final report must show that same frame.
  const RunResult r =
      Run("--scene-file " + Fixture("small.json") + " --width 160 --height 100" + " --screenshot " +
          shot + " --screenshot-frame 5 --report " + (dir_ / "r.json").string());
  if (r.exitCode == 4) GTEST_SKIP() << "no GL ES 3 here: " << r.output;
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::exists(shot));
  EXPECT_EQ(ReadJson("r.json")["frame"], 5);
}

TEST_F(AppRun, HelpListsEveryOption) {
  const RunResult r = Run("--help");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The space after "--scene " and "--screenshot " is needed: without it they would also be found
  // inside --scene-file and --screenshot-frame, and their own lines could go missing unnoticed.
  for (const char* option : {"--headless",
                             "--scene ",
                             "--scene-file",
                             "--assets",
                             "--data-dir",
                             "--seed",
                             "--dt",
                             "--frames",
                             "--seconds",
                             "--script",
                             "--report",
                             "--lang",
                             "--board",
                             "--autoplay",
                             "--screenshot ",
                             "--screenshot-frame",
                             "--width",
                             "--height",
                             "--quiet",
                             "--verbose",
                             "[--data-dir DIR] prefs list",
                             "default Menu"}) {
    EXPECT_NE(r.output.find(option), std::string::npos) << option;
  }
}

TEST(OptionsParse, TableOfGoodLines) {
  struct Case {
    std::vector<const char*> argv;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    bool (*check)(const Options&);
  };
  // The prefs command counts its own first word and leaves out --data-dir with its value, wherever
  // they stand: "prefs --data-dir /tmp/x get GameCount --type int" gives five words. In the last
  // case "prefs" is the value of --scene and must not start a prefs command.
  const Case cases[] = {
      {{"squall", "--headless"}, [](const Options& o) { return o.headless && o.scene.empty(); }},
      {{"squall", "--scene", "Arena", "--seed", "7", "--dt", "0.0166"},
       [](const Options& o) { return o.scene == "Arena" && *o.seed == 7 && *o.dt > 0.0165f; }},
      {{"squall", "--seconds", "130", "--autoplay", "--lang", "ru"},
       [](const Options& o) {
         // The word after --autoplay is optional; here the next one is another option and must not
         // be taken as its value.
         return *o.seconds == 130.0 && o.autoplay && !o.autoplayGreedy && *o.lang == "ru";
       }},
      {{"squall", "--autoplay", "greedy", "--seed", "3"},
       [](const Options& o) { return o.autoplay && o.autoplayGreedy && *o.seed == 3; }},
      {{"squall", "prefs", "list", "--data-dir", "/tmp/x"},
       [](const Options& o) { return o.prefsCommand.size() == 2 && o.dataDir == "/tmp/x"; }},
      {{"squall", "--data-dir", "/tmp/x", "prefs", "list"},
       [](const Options& o) { return o.prefsCommand.size() == 2 && o.dataDir == "/tmp/x"; }},
      {{"squall", "prefs", "--data-dir", "/tmp/x", "get", "GameCount", "--type", "int"},
       [](const Options& o) { return o.prefsCommand.size() == 5 && o.dataDir == "/tmp/x"; }},
      {{"squall", "--assets", "/tmp/a", "--scene", "prefs"},
       [](const Options& o) { return o.assetDir == "/tmp/a" && o.scene == "prefs"; }},
  };
  for (const Case& c : cases) {
    // The cast only fits the shape of main's argv. The words are string literals, so the parser
    // must not write to them, and the array has no null at its end, so it must go by the count.
    const ParseResult r =
        ParseOptions(static_cast<int>(c.argv.size()), const_cast<char**>(c.argv.data()));
    // The options are empty after an error, and the check below dereferences them.
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_TRUE(c.check(*r.options)) << c.argv[1];
  }
}

// A tornado's name may have spaces: the level (and the place) are read from the line's end.
TEST(ScriptParse, SetLevelNamesATornadoALevelAndMaybeAPlace) {
  struct Case {
    const char* line;
    const char* target;
    int level;
    // Tells "no place given" from a place at 0 0, which the last case asks for.
    bool placed;
    float x, z;
  };
  const Case cases[] = {
      {"at 1 set-level player 3", "player", 3, false, 0, 0},
      {"at 1 set-level Bot 3 4", "Bot 3", 4, false, 0, 0},
      {"at 1 set-level Bot 3 4 10.5 -20", "Bot 3", 4, true, 10.5f, -20},
      {"at 1 set-level Leviak 2 0 0", "Leviak", 2, true, 0, 0},
  };
  for (const Case& c : cases) {
    Script script;
    std::string error;
    ASSERT_TRUE(script.Parse(std::string(c.line) + "\n", "s", error)) << c.line << ": " << error;
    const Script::Line& line = script.lines().at(0);
    EXPECT_EQ(line.target, c.target) << c.line;
    EXPECT_EQ(line.level, c.level) << c.line;
    EXPECT_EQ(line.placed, c.placed) << c.line;
    // Without a place the coordinates carry no meaning and aren't compared.
    if (c.placed) {
      EXPECT_EQ(line.x, c.x) << c.line;
      // The second number of the place, z on the map, is kept in the line's `y`.
      EXPECT_EQ(line.y, c.z) << c.line;
    }
  }
}

TEST(ScriptParse, FrameAndTimeLinesAndErrors) {
  Script script;
  std::string error;
  ASSERT_TRUE(script.Parse("at frame 3 key-down R\n\n# note\nat 1.5 type Привет мир\n", "s", error))
      << error;
  // Four lines of text give two entries: the empty line and the note are dropped.
  ASSERT_EQ(script.lines().size(), 2u);
  EXPECT_TRUE(script.lines()[0].byFrame);
  EXPECT_EQ(script.lines()[0].frame, 3u);
  // The text to type keeps its inner space and its non-Latin letters.
  EXPECT_EQ(script.lines()[1].rest, "Привет мир");
  // Some values sit just past a limit: 1e39 is above the largest float (about 3.4e38), 1e-50 is
  // below the smallest one above zero, and 18446744073709551616 is 2^64, one more than 64 bits can
  // hold. Key names mind their case, so R is known and r isn't. In "Bot 3 2.5 10 20" the last two
  // words are the place, which leaves 2.5 as the level.
  const std::pair<const char*, const char*> bad[] = {
      {"click X\n", "s:1: a line starts with 'at SECONDS'"},
      {"at frame x quit\n", "s:1: expected a frame number"},
      {"at 1 down 10\n", "s:1: usage: at TIME down X Y"},
      {"at 1 axis Horizontal fast\n", "s:1: axis value must be a number from -1 to 1"},
      {"at 1 axis Horizontal 2\n", "s:1: axis value must be a number from -1 to 1"},
      {"at 1 axis Sideways 1\n", "s:1: unknown axis 'Sideways'"},
      {"at 1 key-down Enter\n", "s:1: unknown key 'Enter'"},
      {"at 1 key-up r\n", "s:1: unknown key 'r'"},
      {"at 0 down 1e39 5\n", "s:1: pointer coordinates must be numbers a float can hold"},
      {"at 0 drag 1e-50 5\n", "s:1: pointer coordinates must be numbers a float can hold"},
      {"at frame 18446744073709551616 quit\n", "s:1: expected a frame number"},
      {"at frame -1 quit\n", "s:1: expected a frame number"},
      {"at 1 quit now\n", "s:1: usage: at TIME quit"},
      {"at 1 set-level player\n", "s:1: usage: at TIME set-level TORNADO LEVEL [X Z]"},
      {"at 1 set-level player three\n", "s:1: set-level takes a tornado, a level of 1 or more"},
      {"at 1 set-level player 0\n", "s:1: set-level takes a tornado, a level of 1 or more"},
      {"at 1 set-level Bot 3 2.5 10 20\n", "s:1: set-level takes a tornado, a level of 1 or more"},
  };
  for (const auto& [text, message] : bad) {
    EXPECT_FALSE(script.Parse(text, "s", error)) << text;
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace squall
