#pragma once

#include <string>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"

namespace squall {

class Image;
class Text;

// The connecting screen: a progress bar and a percentage that fill over a fixed time, then the
// chosen scene loads. No connection is made; it only stages the load.
class ConnectingServer : public Component {
 public:
  static void DeclareFields(Fields<ConnectingServer>& f);

  Ref<Image> bar;
  Ref<Text> procent;
  float connectingTime = 0.0f;

  void StartTimer(const std::string& sceneName);
  void Timer();
  void UpdateBarProcent();

 private:
  Routine Progress();
  std::string sceneName;
  float currentTime = 0.0f;
};

}  // namespace squall
