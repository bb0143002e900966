#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/audio/sound_bank.h"

namespace squall {

// The software mixer: a handful of effect voices over one looping music voice, mixed to mono
// floats. It allocates nothing and takes no locks; the audio device serialises calls to it.
//  - A voice that is cut short (stolen for a newer sound, or stopped) fades out over a few
//    milliseconds instead of stopping on a step, so no voice ever clicks.
//  - While any effect plays, the music is ducked; its gain glides to the new level.
//  - The sum passes a soft limiter, so the mix never clips however many voices play.
class AudioMixer {
 public:
  static constexpr int kVoices = 8;

  // Starts an effect on a free voice. With every voice busy the oldest fades out and the new
  // sound starts as soon as it has (a few milliseconds; one sound waits at a time).
  void Play(SoundId id, float gain = 1.0f);
  // Starts (or switches to) a looping music track; an empty span stops the music.
  void PlayMusic(std::span<const float> loop, float gain = 0.35f);
  void SetSoundOn(bool on) { soundOn_ = on; }
  void SetMusicOn(bool on) { musicOn_ = on; }
  bool soundOn() const { return soundOn_; }
  bool musicOn() const { return musicOn_; }

  // Mixes the next `out.size()` samples.
  void Mix(std::span<float> out);

  int activeVoices() const;

 private:
  struct Voice {
    std::span<const float> samples;
    size_t position = 0;
    float gain = 0.0f;
    float fade = 1.0f;  // 1 playing; falls to 0 when the voice is cut short
    bool stopping = false;
    uint64_t started = 0;
  };
  void Start(SoundId id, float gain);

  std::array<Voice, kVoices> voices_{};
  SoundId pending_ = SoundId::Count;
  float pendingGain_ = 0.0f;
  std::span<const float> music_;
  std::span<const float> nextMusic_;
  size_t musicPosition_ = 0;
  float musicGain_ = 0.35f;
  float musicLevel_ = 0.0f;  // the applied gain, gliding toward its goal
  bool soundOn_ = true;
  bool musicOn_ = true;
  bool switchingMusic_ = false;
  uint64_t counter_ = 0;
  float limiterGain_ = 1.0f;
};

}  // namespace squall
