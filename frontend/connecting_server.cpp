#include "frontend/connecting_server.h"

#include <string>

#include "platform/scene/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace squall {

void ConnectingServer::DeclareFields(Fields<ConnectingServer>& f) {
  f.Setting("bar", &ConnectingServer::bar)
      .Setting("procent", &ConnectingServer::procent)
      .State("sceneName", &ConnectingServer::sceneName)
      .Setting("connectingTime", &ConnectingServer::connectingTime)
      .State("currentTime", &ConnectingServer::currentTime);
}

void ConnectingServer::StartTimer(const std::string& _sceneName) {
  sceneName = _sceneName;
  StartRoutine(Progress());
}

// One step now, then one after every frame; the load that ends it replaces this scene.
Routine ConnectingServer::Progress() {
  Timer();
  for (;;) {
    co_await EndOfFrame{};
    Timer();
  }
}

void ConnectingServer::Timer() {
  if (currentTime < connectingTime) {
    currentTime += Time::deltaTime();
    UpdateBarProcent();
  } else {
    SceneManager::LoadScene(sceneName);
  }
}

// Time is added before drawing, so the last step may read a little over 100 %.
void ConnectingServer::UpdateBarProcent() {
  const float progress = currentTime / connectingTime;
  if (bar) bar->SetFillAmount(progress);
  if (procent) procent->text = std::to_string(static_cast<int>(progress * 100.0f)) + "%";
}

}  // namespace squall
