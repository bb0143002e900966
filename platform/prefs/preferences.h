#pragma once

#include <memory>

#include "platform/prefs/preference_store.h"

namespace squall {

// The one preference store the running game reads and writes. Until a store is installed (the
// application opens the file at start-up) an in-memory store stands in, so nothing ever finds
// no store.
class Preferences {
 public:
  static PreferenceStore& Current();
  static void Install(std::unique_ptr<PreferenceStore> store);
};

}  // namespace squall
