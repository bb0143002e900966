#pragma once

#include <cstdint>

#include "platform/audio/sound_bank.h"

namespace squall {

// What the audio device has put out since the last ResetLevels: for checking that a sound is
// heard and neither clips nor clicks.
struct AudioLevels {
  int64_t samples = 0;
  float peak = 0.0f;
  double sumOfSquares = 0.0;
  int64_t clipped = 0;       // samples at or beyond full scale
  float largestStep = 0.0f;  // the largest change from one sample to the next
};

// The game's sound output: the mixer of audio_mixer.h behind the platform's audio device.
// Everything is called from the main thread. Without an opened device every call is a no-op
// (the switches are still kept), so headless runs and machines without sound run silent.
class Audio {
 public:
  // Opens the default output device (SDL_AUDIODRIVER picks the driver; tests use "dummy").
  // On failure one info line says so and the game runs silent.
  static bool Open();
  static void Close();
  static bool IsOpen();

  static void Play(SoundId id);
  static void PlayMusic(MusicId id);
  static void StopMusic();

  // The player's switches (the game saves them in its store and applies them at start).
  static void SetSoundOn(bool on);
  static void SetMusicOn(bool on);
  static bool SoundOn();
  static bool MusicOn();

  static AudioLevels Levels();
  static void ResetLevels();
};

}  // namespace squall
