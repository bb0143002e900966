#include "frontend/frontend_components.h"

#include "frontend/connecting_server.h"
#include "frontend/localization_base.h"
#include "frontend/localizations.h"
#include "frontend/utilitie_restart.h"
#include "platform/data/fields.h"

namespace squall {

void RegisterFrontendComponents() {
  RegisterComponent<LocalizationBase>("LocalizationBase");
  RegisterComponent<Localizations>("Localizations");
  RegisterComponent<ConnectingServer>("ConnectingServer");
  RegisterComponent<UtilitieRestart>("UtilitieRestart");
}

}  // namespace squall
