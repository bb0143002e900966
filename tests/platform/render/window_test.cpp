/*
 * Tests the window in two parts: Window itself, opened hidden through SDL, and SdlEventTranslator,
 * fed hand-built SDL events with no window at all. The translator turns an SDL event into a
 * WindowEvent or returns false to drop it, and needs SetSizes first because positions depend on
 * the window and drawable sizes. Tests that do need a window push events into SDL's queue and read
 * them back through PollEvent. They are skipped when no window can be opened.
 */
#include "platform/render/window.h"

#include "platform/render/sdl_event_translator.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace squall {
namespace {

using ::testing::HasSubstr;

constexpr int kWidth = 320, kHeight = 240;

// Runs first in this process, before any window exists: a display that cannot be opened gives a
// message, not a crash.
TEST(WindowWithoutDisplay, OpenReturnsAClearMessage) {
  const char* previous = std::getenv("SDL_VIDEODRIVER");
  // The value is copied at once, because the pointer from getenv may no longer be valid after
  // setenv.
  const std::string saved = previous ? previous : "";
  setenv("SDL_VIDEODRIVER", "no-such-display-driver", 1);
  Window window;
  const std::string problem = window.Open();
  // The driver is put back before the checks, so later tests open their windows with the original
  // setting.
  if (saved.empty()) {
    unsetenv("SDL_VIDEODRIVER");
  } else {
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  }
  EXPECT_THAT(problem, HasSubstr("no display available"));
  EXPECT_FALSE(window.IsOpen());
  WindowEvent event;
  // A closed window has to stay usable: polling finds nothing and the size is zero.
  EXPECT_FALSE(window.PollEvent(event));
  EXPECT_EQ(window.DrawableSize(), glm::ivec2(0));
  window.SwapBuffers();  // harmless on a closed window
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 0 keeps a driver that the environment already names.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.hidden = true;
    settings.audio = true;  // no sound device here: a warning, never a failure
    const std::string problem = window_.Open(settings);
    // Skipping in SetUp also skips the test body, so a machine that cannot open a window reports a
    // skip, not a failure.
    if (!problem.empty()) GTEST_SKIP() << "no window: " << problem;
    // Opening a window queues events of its own. They are read away here so that a test sees only
    // what it caused.
    WindowEvent drained;
    while (window_.PollEvent(drained)) {
    }
  }

  // Pushes one SDL event, then reads the queue dry; true when the window turned it into an event
  // of `type`.
  bool PushAndPoll(SDL_Event event, WindowEventType type, WindowEvent& seen) {
    // SDL_PushEvent returns 1 only when the event was queued; 0 means it was filtered out.
    // ADD_FAILURE is used because the ASSERT macros cannot return from a function that yields a
    // bool.
    if (SDL_PushEvent(&event) != 1) ADD_FAILURE() << "push: " << SDL_GetError();
    bool found = false;
    for (int round = 0; round < 3; ++round) {
      WindowEvent out;
      while (window_.PollEvent(out)) {
        // Only the first match is kept, but reading goes on so that nothing is left over for the
        // next step of the test.
        if (out.type == type && !found) {
          seen = out;
          found = true;
        }
      }
    }
    return found;
  }

  Window window_;
};

TEST_F(WindowTest, OpensWithAContextOfTheRequestedSize) {
  EXPECT_TRUE(window_.IsOpen());
  EXPECT_EQ(window_.DrawableSize(), glm::ivec2(kWidth, kHeight));
  EXPECT_EQ(window_.VideoDriver(), "offscreen");
  EXPECT_FALSE(window_.IsTextInputActive());
}

class TranslatorTest : public ::testing::Test {
 protected:
  // The first size is the window in points and the second the drawable in pixels. Equal sizes give
  // a scale of 1.
  void SetUp() override { translator_.SetSizes({kWidth, kHeight}, {kWidth, kHeight}); }
  bool Translate(const SDL_Event& e, WindowEvent& out) { return translator_.Translate(e, out); }
  SdlEventTranslator translator_;
};

TEST_F(TranslatorTest, MousePositionsCountFromTheLowerLeft) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 20;
  WindowEvent out;
  ASSERT_TRUE(Translate(e, out));
  EXPECT_EQ(out.type, WindowEventType::PointerDown);
  EXPECT_EQ(out.pointerId, 0);
  EXPECT_EQ(out.button, 0);
  // SDL counts y downwards from the top. The position is the centre of the pixel, measured from
  // the bottom: 240 - 20.5 = 219.5.
  EXPECT_EQ(out.position, glm::vec2(10.5f, kHeight - 20.5f));
  // SDL_Event is a union, so the old button fields would be read as motion fields if the event
  // were not cleared.
  e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 0;
  e.motion.y = kHeight - 1;
  e.motion.state = SDL_BUTTON_LMASK;
  ASSERT_TRUE(Translate(e, out));
  EXPECT_EQ(out.type, WindowEventType::PointerMove);
  EXPECT_TRUE(out.pressed);
  EXPECT_EQ(out.position, glm::vec2(0.5f, 0.5f));
  e = {};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_RIGHT;
  ASSERT_TRUE(Translate(e, out));
  EXPECT_EQ(out.type, WindowEventType::PointerUp);
  // SDL numbers the left button 1 and the right one 3; here they become 0 and 2.
  EXPECT_EQ(out.button, 2);
}

TEST_F(TranslatorTest, HighDpiScalesPointsToPixels) {
  translator_.SetSizes({kWidth, kHeight}, {kWidth * 2, kHeight * 2});
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 0;
  WindowEvent out;
  ASSERT_TRUE(Translate(e, out));
  // The half is added before scaling: (10 + 0.5) * 2 = 21 across, and 480 - 0.5 * 2 = 479 up.
  EXPECT_EQ(out.position, glm::vec2(21, kHeight * 2 - 1));
}

// SDL finger ids can be any number, so they are mapped to the lowest free small id, starting at 1
// because 0 is the mouse. Here 9001 takes 1 and 77 takes 2; once 9001 lifts, finger 5 takes 1
// while 77 still holds 2.
TEST_F(TranslatorTest, FingersGetSmallIdsThatAreReusedAfterLifting) {
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  };
  WindowEvent out;
  ASSERT_TRUE(Translate(finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f), out));
  EXPECT_EQ(out.type, WindowEventType::PointerDown);
  EXPECT_EQ(out.pointerId, 1);
  // Finger positions arrive as fractions of the window with y downwards, so (0.5, 0.25) becomes
  // (160, 180) in a 320 by 240 window.
  EXPECT_EQ(out.position, glm::vec2(kWidth * 0.5f, kHeight * 0.75f));
  ASSERT_TRUE(Translate(finger(SDL_FINGERDOWN, 77, 0.1f, 0.1f), out));
  EXPECT_EQ(out.pointerId, 2);
  ASSERT_TRUE(Translate(finger(SDL_FINGERMOTION, 9001, 0.6f, 0.25f), out));
  EXPECT_EQ(out.type, WindowEventType::PointerMove);
  EXPECT_EQ(out.pointerId, 1);
  EXPECT_TRUE(out.pressed);
  ASSERT_TRUE(Translate(finger(SDL_FINGERUP, 9001, 0.6f, 0.25f), out));
  EXPECT_EQ(out.type, WindowEventType::PointerUp);
  EXPECT_EQ(out.pointerId, 1);
  ASSERT_TRUE(Translate(finger(SDL_FINGERDOWN, 5, 0.2f, 0.2f), out));
  EXPECT_EQ(out.pointerId, 1);  // the freed id comes back
  // A mouse event that SDL made up from a touch is dropped: the finger event carries it.
  SDL_Event synthetic{};
  synthetic.type = SDL_MOUSEBUTTONDOWN;
  synthetic.button.which = SDL_TOUCH_MOUSEID;
  EXPECT_FALSE(Translate(synthetic, out));
}

struct KeyCase {
  SDL_Keycode code;
  const char* name;
};

// Builds on the translator fixture, not the window one, so the key names are checked even where no
// window can open.
class WindowKeys : public TranslatorTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(WindowKeys, CarryTheGamesKeyNames) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = GetParam().code;
  WindowEvent out;
  ASSERT_TRUE(Translate(e, out));
  EXPECT_EQ(out.type, WindowEventType::KeyDown);
  // SDL's letter key codes are lower case, while the expected names are upper case.
  EXPECT_EQ(out.key, GetParam().name);
  // The key code set above stays in the event; only the type changes, so this is the release of
  // the same key.
  e.type = SDL_KEYUP;
  e.key.repeat = 0;
  ASSERT_TRUE(Translate(e, out));
  EXPECT_EQ(out.type, WindowEventType::KeyUp);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowKeys,
                         ::testing::Values(KeyCase{SDLK_r, "R"}, KeyCase{SDLK_w, "W"},
                                           KeyCase{SDLK_a, "A"}, KeyCase{SDLK_s, "S"},
                                           KeyCase{SDLK_d, "D"}, KeyCase{SDLK_LEFT, "Left"},
                                           KeyCase{SDLK_RIGHT, "Right"}, KeyCase{SDLK_UP, "Up"},
                                           KeyCase{SDLK_DOWN, "Down"}, KeyCase{SDLK_F1, "F1"},
                                           KeyCase{SDLK_ESCAPE, "Escape"},
                                           KeyCase{SDLK_RETURN, "Return"},
                                           KeyCase{SDLK_BACKSPACE, "Backspace"},
                                           KeyCase{SDLK_SPACE, "Space"}, KeyCase{SDLK_7, "7"}));

TEST_F(TranslatorTest, UnnamedKeysAreDroppedAndRepeatsAreMarked) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_VOLUMEUP;
  WindowEvent out;
  // A key without a name gives no event at all, while a repeat of a named key still arrives,
  // marked so that the receiver can ignore it.
  EXPECT_FALSE(Translate(e, out));
  e.key.keysym.sym = SDLK_a;
  e.key.repeat = 1;
  ASSERT_TRUE(Translate(e, out));
  EXPECT_TRUE(out.repeat);
}

TEST_F(WindowTest, F11TogglesFullscreen) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F11;
  const bool before = window_.IsFullscreen();
  WindowEvent seen;
  // The toggle happens while the window polls, so the event has to pass through the queue. The key
  // press is still reported to the caller as well.
  ASSERT_TRUE(PushAndPoll(e, WindowEventType::KeyDown, seen));
  EXPECT_EQ(seen.key, "F11");
  EXPECT_NE(window_.IsFullscreen(), before);
  window_.SetFullscreen(before);
  EXPECT_EQ(window_.IsFullscreen(), before);
}

TEST_F(WindowTest, TextInputStartsAndStops) {
  window_.StartTextInput();
  EXPECT_TRUE(window_.IsTextInputActive());
  window_.StopTextInput();
  EXPECT_FALSE(window_.IsTextInputActive());
}

TEST_F(TranslatorTest, TextAndLifecycleEvents) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // SDL carries typed text as UTF-8 in a fixed array inside the event, so the copy is limited to
  // the array's size. This letter takes two bytes plus the terminator.
  std::snprintf(e.text.text, sizeof(e.text.text), "%s", "Ж");
  WindowEvent out;
  ASSERT_TRUE(Translate(e, out));
  EXPECT_EQ(out.type, WindowEventType::TextInput);
  EXPECT_EQ(out.text, "Ж");

  // The second field matters only for SDL_WINDOWEVENT, where the real kind of event sits in a
  // sub-code; other types leave it 0.
  struct Case {
    Uint32 type;
    Uint8 windowEvent;
    WindowEventType expected;
  };
  // Closing the window and SDL's own quit request both end up as Quit, so a caller has one case to
  // handle.
  const Case cases[] = {{SDL_APP_WILLENTERBACKGROUND, 0, WindowEventType::Background},
                        {SDL_APP_DIDENTERFOREGROUND, 0, WindowEventType::Foreground},
                        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, WindowEventType::Minimised},
                        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, WindowEventType::Restored},
                        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, WindowEventType::Quit},
                        {SDL_QUIT, 0, WindowEventType::Quit}};
  for (const Case& c : cases) {
    SDL_Event event{};
    event.type = c.type;
    event.window.event = c.windowEvent;
    ASSERT_TRUE(Translate(event, out)) << c.type;
    EXPECT_EQ(out.type, c.expected) << c.type;
  }
}

TEST_F(WindowTest, ResizeReportsTheNewDrawableSize) {
  // Opening the window left its GL context current, which is how the test gets the SDL handle.
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 400, 300);
  WindowEvent out;
  bool resized = false;
  while (window_.PollEvent(out)) {
    if (out.type == WindowEventType::Resized) {
      resized = true;
      EXPECT_EQ(out.size, glm::ivec2(400, 300));
    }
  }
  // Without this flag the test would pass its size check even if no resize event ever came, since
  // the check inside the loop would not run.
  EXPECT_TRUE(resized);
  EXPECT_EQ(window_.DrawableSize(), glm::ivec2(400, 300));
}

}  // namespace
}  // namespace squall
