#include <gtest/gtest.h>

#include "frontend/connecting_server.h"
#include "frontend/utilitie_restart.h"
#include "frontend_scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace squall {
namespace {

// Starts the screen from inside a frame, as a button's click does.
class Starter : public Component {
 public:
  Ref<ConnectingServer> connecting;
  std::string scene = "Target";
  void Update() override {
    if (!connecting) return;
    connecting->StartTimer(scene);
    connecting.reset();
  }
};

struct ConnectingScene : FrontendScene {
  ConnectingServer* connecting = At<ConnectingServer>("Canvas/Connecting");
  Image* bar = At<Image>("Canvas/Connecting/Bar");
  Text* percent = At<Text>("Canvas/Connecting/Percent");

  ConnectingScene() : FrontendScene("Connecting") {}
  void Start() { GameObject::Create("Starter")->AddComponent<Starter>()->connecting = connecting; }
  int Percent() const { return std::stoi(percent->text); }
};

// 3 s at 30 frames per second: one step when started and one after every frame, each about 1 %;
// the load comes on the first step that finds the time used up.
TEST(ConnectingServerTest, FillsOverItsTimeThenLoads) {
  ConnectingScene s;
  s.Start();
  s.engine.RunFrame(1 / 30.f);
  EXPECT_EQ(s.percent->text, "2%");
  EXPECT_NEAR(s.bar->fillAmount(), 2 / 90.f, 1e-5f);
  int previous = s.Percent();
  int frames = 1;
  while (s.loads.empty() && frames < 200) {
    s.engine.RunFrame(1 / 30.f);
    ++frames;
    if (!s.loads.empty()) break;
    const int now = s.Percent();
    EXPECT_GE(now - previous, 1) << "frame " << frames;
    EXPECT_LE(now - previous, 2) << "frame " << frames;
    previous = now;
  }
  EXPECT_EQ(s.loads, std::vector<std::string>{"Target"});
  EXPECT_GE(frames, 89);
  EXPECT_LE(frames, 91);
  EXPECT_GE(previous, 100);
  EXPECT_LE(previous, 101);
}

TEST(ConnectingServerTest, ZeroTimeLoadsAtOnceWithoutDrawing) {
  for (float time : {0.0f, -1.0f}) {
    SCOPED_TRACE(time);
    ConnectingScene s;
    s.connecting->connectingTime = time;
    s.Start();
    s.engine.RunFrame(1 / 30.f);
    EXPECT_EQ(s.loads, std::vector<std::string>{"Target"});
  }
  ConnectingScene s;
  s.connecting->connectingTime = 0.0f;
  s.connecting->StartTimer("Target");  // the first step asks for the load and draws nothing
  EXPECT_EQ(s.percent->text, "");
  EXPECT_EQ(s.bar->fillAmount(), 0.0f);
  s.engine.RunFrame(1 / 30.f);
  EXPECT_EQ(s.loads, std::vector<std::string>{"Target"});
}

// A hidden screen does not advance, so its load never happens.
TEST(ConnectingServerTest, HiddenScreenStands) {
  ConnectingScene s;
  s.Start();
  s.engine.RunFrame(1 / 30.f);
  s.connecting->gameObject()->SetActive(false);
  for (int i = 0; i < 200; ++i) s.engine.RunFrame(1 / 30.f);
  EXPECT_TRUE(s.loads.empty());
  EXPECT_EQ(s.percent->text, "2%");
}

// The restart button reloads the active scene at once: every object is a fresh copy, and an
// object kept across loads stays.
TEST(UtilitieRestartTest, ReloadsTheActiveScene) {
  FrontendScene s("Connecting");
  GameObject* kept = GameObject::Create("Kept");
  DontDestroyOnLoad(kept);
  Ref<GameObject> keptRef = kept;
  Ref<Text> label = s.At<Text>("Canvas/Label");
  label->text = "changed";
  s.engine.RunFrame(1 / 60.f);
  std::string error;
  ASSERT_TRUE(EventSystem::ClickPath("Canvas/Restart", error)) << error;
  s.engine.RunFrame(1 / 60.f);
  EXPECT_EQ(s.loads, std::vector<std::string>{"Connecting"});
  EXPECT_FALSE(label);
  ASSERT_NE(s.At<Text>("Canvas/Label"), nullptr);
  EXPECT_EQ(s.At<Text>("Canvas/Label")->text, "as loaded");
  EXPECT_TRUE(keptRef);
}

}  // namespace
}  // namespace squall
