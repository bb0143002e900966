#include "core/sound_settings.h"

#include "core/save_keys.h"
#include "platform/audio/audio.h"
#include "platform/prefs/preferences.h"

namespace squall {

namespace {

// Read before the first scene, so before any SaveManager supplies a project prefix: the two
// switches are stored under their bare names.
bool Get(const SaveKey<int32_t>& key) {
  return Preferences::Current().GetInt(key.name, key.fallback) != 0;
}

void Put(const SaveKey<int32_t>& key, bool on) {
  Preferences::Current().SetInt(key.name, on ? 1 : 0);
}

}  // namespace

void SoundSettings::Load() {
  Audio::SetSoundOn(SoundOn());
  Audio::SetMusicOn(MusicOn());
}

bool SoundSettings::SoundOn() {
  return Get(SaveKeys::soundOn);
}
bool SoundSettings::MusicOn() {
  return Get(SaveKeys::musicOn);
}

void SoundSettings::SetSoundOn(bool on) {
  Put(SaveKeys::soundOn, on);
  Audio::SetSoundOn(on);
}

void SoundSettings::SetMusicOn(bool on) {
  Put(SaveKeys::musicOn, on);
  Audio::SetMusicOn(on);
}

}  // namespace squall
