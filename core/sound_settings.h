#pragma once

namespace squall {

// The player's two sound switches, saved in the store as integers (1 on, 0 off; on when the
// key is missing) and applied to the audio output. The menu's settings panel changes them
// through SetSoundOn / SetMusicOn; the game applies the saved ones at start with Load.
class SoundSettings {
 public:
  static constexpr const char* kSoundKey = "SoundOn";
  static constexpr const char* kMusicKey = "MusicOn";

  static void Load();
  static bool SoundOn();
  static bool MusicOn();
  static void SetSoundOn(bool on);
  static void SetMusicOn(bool on);
};

}  // namespace squall
