#include "core/sound_settings.h"

#include "platform/audio/audio.h"
#include "platform/prefs/preferences.h"

namespace squall {

void SoundSettings::Load() {
  Audio::SetSoundOn(SoundOn());
  Audio::SetMusicOn(MusicOn());
}

bool SoundSettings::SoundOn() {
  return Preferences::Current().GetInt(kSoundKey, 1) != 0;
}
bool SoundSettings::MusicOn() {
  return Preferences::Current().GetInt(kMusicKey, 1) != 0;
}

void SoundSettings::SetSoundOn(bool on) {
  Preferences::Current().SetInt(kSoundKey, on ? 1 : 0);
  Audio::SetSoundOn(on);
}

void SoundSettings::SetMusicOn(bool on) {
  Preferences::Current().SetInt(kMusicKey, on ? 1 : 0);
  Audio::SetMusicOn(on);
}

}  // namespace squall
