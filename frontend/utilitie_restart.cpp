/*
 * Start looks for a button on the same object and does nothing more without one; a press loads the
 * active scene again by name.
 */
#include "frontend/utilitie_restart.h"

#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"  // button.h reads its target graphic inline

namespace squall {

void UtilitieRestart::DeclareFields(Fields<UtilitieRestart>& f) {
  f.State("buttonRestart", &UtilitieRestart::buttonRestart);
}

void UtilitieRestart::Start() {
  buttonRestart = GetComponent<Button>();
  if (buttonRestart) Listen(buttonRestart->onClick, [this] { ButtonRestart(); });
}

void UtilitieRestart::ButtonRestart() {
  // The name is asked for at the press, so none needs configuring.
  SceneManager::LoadScene(SceneManager::ActiveSceneName());
}

}  // namespace squall
