/*
 * Holds the game's single store in a function-local static; Install destroys the previous store,
 * so references from Current() must not outlive it.
 */
#include "platform/prefs/preferences.h"

namespace squall {

namespace {

std::unique_ptr<PreferenceStore>& Slot() {
  static std::unique_ptr<PreferenceStore> store;
  return store;
}

}  // namespace

PreferenceStore& Preferences::Current() {
  if (!Slot()) Slot() = PreferenceStore::InMemory();
  return *Slot();
}

void Preferences::Install(std::unique_ptr<PreferenceStore> store) {
  Slot() = std::move(store);
}

}  // namespace squall
