#pragma once

namespace squall {

// The player's two sound switches, saved in the store (keys SaveKeys::soundOn / musicOn: 1 on,
// 0 off, on when never written) and applied to the audio output at once. The menu's settings
// panel changes them through SetSoundOn / SetMusicOn; the game applies the saved ones at start
// with Load.
class SoundSettings {
 public:
  static void Load();
  static bool SoundOn();
  static bool MusicOn();
  static void SetSoundOn(bool on);
  static void SetMusicOn(bool on);
};

}  // namespace squall
