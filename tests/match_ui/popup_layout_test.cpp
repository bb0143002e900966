// Where the match's pop-ups stand: in a column from the top, each clear of the HUD's top row,
// the joystick's ring, the edge arrows and the pop-up above it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "actors/joystic_controller.h"
#include "match_scene.h"
#include "match_ui/popup_layout.h"
#include "match_ui/popup_text.h"
#include "platform/device/screen.h"
#include "platform/scene/game_object.h"
#include "platform/text/utf8.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace squall {
namespace {

using Box = PopupLayout::Box;

bool Touch(const Box& a, const Box& b, float gap) {
  return a.min.x < b.max.x + gap - 0.01f && b.min.x < a.max.x + gap - 0.01f &&
         a.min.y < b.max.y + gap - 0.01f && b.min.y < a.max.y + gap - 0.01f;
}

// A 1280 x 720 screen: the level-up line (200 x 80) over the kill line (500 x 50).
struct StackCase {
  const char* name;
  std::vector<Box> obstacles;
  float levelTop, killTop;  // where each line's top edge comes to stand
};

TEST(PopupLayoutTest, PopupsStackFromTheTopClearOfWhatIsShown) {
  const float gap = 10, top = 710;
  const Box timer{{553, 640}, {727, 704}}, menu{{16, 576}, {149, 629}};
  const StackCase cases[] = {
      {"nothing in the way", {}, 710, 620},
      // The menu button is off to the side: only the timer over the middle counts.
      {"under the HUD's top row", {timer, menu}, 630, 540},
      {"an edge arrow's level over the middle", {timer, {{600, 520}, {640, 560}}}, 510, 420},
      // A finger holding the joystick up in the middle: both lines go below its ring.
      {"the joystick's ring up top", {timer, {{540, 420}, {740, 620}}}, 410, 320},
      // The kill line is wider: an arrow beside the level-up line moves only the kill line.
      {"an arrow beside the narrow line", {timer, {{400, 500}, {440, 540}}}, 630, 490},
  };
  for (const StackCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Box> popups{{{0, 0}, {200, 80}}, {{0, 0}, {500, 50}}};
    PopupLayout::Stack(popups, c.obstacles, 640, top, 0, gap);
    EXPECT_FLOAT_EQ(popups[0].max.y, c.levelTop);
    EXPECT_FLOAT_EQ(popups[1].max.y, c.killTop);
    for (const Box& p : popups) {
      EXPECT_FLOAT_EQ((p.min.x + p.max.x) * 0.5f, 640);
      for (const Box& o : c.obstacles) EXPECT_FALSE(Touch(p, o, gap));
    }
    EXPECT_FALSE(Touch(popups[0], popups[1], gap));
    EXPECT_FLOAT_EQ(popups[0].max.x - popups[0].min.x, 200);  // sizes are kept
    EXPECT_FLOAT_EQ(popups[1].max.y - popups[1].min.y, 50);
  }
  // No room anywhere below: the line stays up where it is seen, over what is there.
  std::vector<Box> popups{{{0, 0}, {200, 80}}};
  PopupLayout::Stack(popups, {{{0, 0}, {1280, 700}}}, 640, top, 0, gap);
  EXPECT_FLOAT_EQ(popups[0].max.y, top);
}

Box ScreenBox(const RectTransform& rect) {
  const auto c = rect.GetScreenCorners();
  Box b{c[0], c[0]};
  for (const glm::vec2& p : c) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

// The line a pop-up's text takes round its centre, at its resting size.
Box LineBox(const RectTransform& rect, const Text& text) {
  const Box r = ScreenBox(rect);
  const float perUnit = (r.max.x - r.min.x) / rect.rect().width;
  const float size = static_cast<float>(text.fontSize) * perUnit;
  const glm::vec2 half{static_cast<float>(Utf8Length(text.text)) * size * 0.3f, size * 0.62f};
  const glm::vec2 centre = (r.min + r.max) * 0.5f;
  return {centre - half, centre + half};
}

// A folder holding a scene of the shipped HUD canvas alone, with the prefabs it is made of.
std::string HudOnly() {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("squall-hud-" + std::to_string(::getpid()));
  fs::create_directories(dir / "prefabs");
  for (const auto& f : fs::directory_iterator(fs::path(SQUALL_SOURCE_DIR) / "scenes/prefabs")) {
    fs::copy_file(f.path(), dir / "prefabs" / f.path().filename(),
                  fs::copy_options::overwrite_existing);
  }
  std::ofstream(dir / "Hud.json") << R"({"objects": [{"prefab": "prefabs/hud_canvas.json"}]})";
  return dir.string();
}

// The shipped HUD, in both orientations, with both lines up at once in their longer (Russian)
// words and a finger holding the joystick in a few places, the top of the screen among them.
TEST(PopupLayoutTest, TheHudsPopupsKeepClearOfItsTopRowTheJoystickAndEachOther) {
  const glm::ivec2 screens[] = {{1280, 720}, {720, 1280}};
  const std::string folder = HudOnly();
  for (const glm::ivec2 size : screens) {
    MatchScene s("Hud", {}, folder);
    Screen::SetSize(size.x, size.y);
    for (int i = 0; i < 3; ++i) s.Frame();
    auto* joystick = s.Object("Canvas/JoystickArea")->GetComponent<JoysticController>();
    auto* level = s.Object("Canvas/LevelPopup")->GetComponent<PopupText>();
    auto* kill = s.Object("Canvas/KillPopup")->GetComponent<PopupText>();
    const glm::vec2 presses[] = {{0.5f, 0.8f}, {0.5f, 0.3f}, {0.8f, 0.2f}, {0.2f, 0.9f}};
    for (const glm::vec2 at : presses) {
      SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y) + " press at " +
                   std::to_string(at.x) + "," + std::to_string(at.y));
      PointerEventData press;
      press.position = at * glm::vec2(size);
      joystick->OnPointerDown(press);
      level->Show("УРОВЕНЬ 8", glm::vec4(1.0f), 2.0f);
      kill->Show("ВЫ ПОГЛОТИЛИ Freseseth!", glm::vec4(1.0f), 2.0f);
      for (int i = 0; i < 20; ++i) s.Frame();  // past the pop-in
      const Box lines[] = {
          LineBox(*level->GetComponent<RectTransform>(), *level->GetComponent<Text>()),
          LineBox(*kill->GetComponent<RectTransform>(), *kill->GetComponent<Text>())};
      EXPECT_FALSE(Touch(lines[0], lines[1], 0.0f));
      EXPECT_GT(lines[0].min.y, lines[1].max.y);  // the level-up over the kill
      for (const char* piece : {"Canvas/ScorePanel", "Canvas/TimerPanel", "Canvas/DieCountPanel",
                                "Canvas/MenuButton", "Canvas/JoystickArea/JoystickBg"}) {
        const Box other = ScreenBox(*s.Object(piece)->GetComponent<RectTransform>());
        for (const Box& line : lines) EXPECT_FALSE(Touch(line, other, 0.0f)) << piece;
      }
      for (const Box& line : lines) {
        EXPECT_GE(line.min.x, 0.0f);
        EXPECT_LE(line.max.x, static_cast<float>(size.x));
        EXPECT_LE(line.max.y, static_cast<float>(size.y));
      }
      joystick->OnPointerUp(press);
    }
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace squall
