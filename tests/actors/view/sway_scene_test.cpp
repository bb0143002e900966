#include <cmath>

#include <gtest/gtest.h>

#include "actors/view_components.h"
#include "platform/data/scene_components.h"
#include "platform/data/scene_loader.h"
#include "platform/device/log.h"
#include "platform/device/screen.h"
#include "platform/fx/particle_system.h"
#include "platform/input/input.h"
#include "platform/model/model_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace squall {
namespace {

float Signed(float degrees) {
  return std::remainder(degrees, 360.0f);
}

// The shipped sway scene: the pointer drags the tornado, its funnel leans against the motion and
// stands up again once the pointer rests.
TEST(SwaySceneTest, FunnelLeansAndSettles) {
  RegisterSceneComponents();
  RegisterModelComponents();
  RegisterFxComponents();
  RegisterViewComponents();
  Engine engine;
  Screen::SetSize(1280, 720);
  Input::Reset();
  Log::Clear();
  SceneLoadResult loaded =
      SceneLoader(std::string(SQUALL_SOURCE_DIR) + "/scenes").LoadByName("SwayTest");
  ASSERT_TRUE(loaded.scene) << loaded.error;
  engine.SwitchTo(std::move(loaded.scene));
  Input::PointerMoved({640, 360});
  engine.RunFrame(1 / 60.f);
  Transform* top = GameObject::Find("Tornado/Body/TopPart")->transform();
  Transform* tornado = GameObject::Find("Tornado")->transform();
  EXPECT_NEAR(Signed(top->localEulerAngles().z), 0.0f, 1e-4f);

  for (int frame = 1; frame <= 20; ++frame) {
    Input::PointerMoved({640 + frame * 10.0f, 360});
    engine.RunFrame(1 / 60.f);
  }
  EXPECT_NEAR(tornado->position().x, 200.0f / 1280 * 25, 1e-4f);
  EXPECT_GT(Signed(top->localEulerAngles().z), 1.0f);  // the top lags to -x: a lean about +z

  for (int frame = 0; frame < 180; ++frame) engine.RunFrame(1 / 60.f);
  EXPECT_NEAR(Signed(top->localEulerAngles().z), 0.0f, 0.01f);
  for (const LogEntry& e : Log::Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
  Input::Reset();
}

}  // namespace
}  // namespace squall
