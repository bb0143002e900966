// The mixer on its own, sample by sample: every sound is heard and starts and ends without a
// step (a click), nothing clips however many voices play, a voice cut short fades instead of
// stopping dead, and music ducks under effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "platform/audio/audio_mixer.h"

namespace squall {
namespace {

struct Stats {
  float peak = 0.0f;
  float largestStep = 0.0f;
  double rms = 0.0;
};

// Mixes `seconds` in device-sized blocks and measures what came out.
Stats MixFor(AudioMixer& mixer, float seconds, float previous = 0.0f) {
  std::vector<float> block(512);
  Stats s;
  double squares = 0.0;
  int64_t n = 0;
  for (int done = 0; done < seconds * kAudioRate; done += 512) {
    mixer.Mix(block);
    for (float v : block) {
      s.peak = std::max(s.peak, std::fabs(v));
      s.largestStep = std::max(s.largestStep, std::fabs(v - previous));
      previous = v;
      squares += static_cast<double>(v) * v;
      ++n;
    }
  }
  s.rms = std::sqrt(squares / static_cast<double>(std::max<int64_t>(n, 1)));
  return s;
}

TEST(AudioMixer, EverySoundIsHeardAndStartsAndEndsWithoutAStep) {
  for (int i = 0; i < static_cast<int>(SoundId::Count); ++i) {
    const SoundId id = static_cast<SoundId>(i);
    const std::span<const float> samples = SoundSamples(id);
    ASSERT_GT(samples.size(), 100u) << SoundName(id);
    float peak = 0.0f, onset = 0.0f;
    for (size_t k = 0; k < samples.size(); ++k) {
      peak = std::max(peak, std::fabs(samples[k]));
      if (k < kAudioRate / 2000) onset = std::max(onset, std::fabs(samples[k]));
    }
    // The first half millisecond stays well under the sound's peak: it fades in, not jumps.
    EXPECT_LT(onset, peak * 0.25f) << SoundName(id);
    EXPECT_LT(std::fabs(samples.front()), 0.01f) << SoundName(id);
    EXPECT_EQ(samples.back(), 0.0f) << SoundName(id);

    AudioMixer mixer;
    mixer.Play(id);
    const Stats s = MixFor(mixer, 1.0f);
    EXPECT_GT(s.rms, 0.005) << SoundName(id);
    EXPECT_LT(s.peak, 1.0f) << SoundName(id);
    EXPECT_EQ(mixer.activeVoices(), 0) << SoundName(id);
  }
}

TEST(AudioMixer, ManyVoicesAtOnceNeverClip) {
  AudioMixer mixer;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < AudioMixer::kVoices + 4; ++i) mixer.Play(SoundId::Kill, 1.0f);
  }
  const Stats s = MixFor(mixer, 0.5f);
  EXPECT_LE(s.peak, 0.951f);
  EXPECT_GT(s.peak, 0.3f);
}

TEST(AudioMixer, AStolenVoiceFadesOut) {
  // Two mixers, all eight voices mid-note; one gets a ninth sound, which steals the oldest
  // voice. The difference of their outputs is the stolen voice going away: it must start from
  // nothing and grow over the fade, not jump to the voice's full level at once.
  AudioMixer busy, same;
  for (int i = 0; i < AudioMixer::kVoices; ++i) {
    busy.Play(SoundId::Death);
    same.Play(SoundId::Death);
  }
  std::vector<float> a(2048), b(2048);
  busy.Mix(a);
  same.Mix(b);
  busy.Play(SoundId::Click);
  busy.Mix(a);
  same.Mix(b);
  float early = 0.0f, later = 0.0f;
  for (int k = 0; k < 200; ++k) {
    const float d = std::fabs(a[k] - b[k]);
    (k < 4 ? early : later) = std::max(k < 4 ? early : later, d);
  }
  EXPECT_GT(later, 0.01f);
  EXPECT_LT(early, later * 0.1f);
}

TEST(AudioMixer, MusicLoopsAndDucksUnderEffects) {
  AudioMixer mixer;
  mixer.PlayMusic(MusicSamples(MusicId::Town));
  const Stats alone = MixFor(mixer, 2.0f);
  EXPECT_GT(alone.rms, 0.01);
  EXPECT_LT(alone.largestStep, 0.1f);
  // With the sound switched off the music plays on; with music off it glides to silence.
  mixer.SetMusicOn(false);
  MixFor(mixer, 0.3f);
  EXPECT_LT(MixFor(mixer, 0.5f).peak, 1e-6f);
  mixer.SetMusicOn(true);
  MixFor(mixer, 0.3f);

  // Under a long effect the music is quieter: compare the same effect with and without it.
  AudioMixer effectOnly;
  effectOnly.Play(SoundId::Death);
  const double effect = MixFor(effectOnly, 0.5f).rms;
  mixer.Play(SoundId::Death);
  const double both = MixFor(mixer, 0.5f).rms;
  EXPECT_LT(both, effect + alone.rms * 0.7);
}

TEST(AudioMixer, SoundSwitchedOffPlaysNothing) {
  AudioMixer mixer;
  mixer.SetSoundOn(false);
  mixer.Play(SoundId::LevelUp);
  EXPECT_EQ(mixer.activeVoices(), 0);
  EXPECT_LT(MixFor(mixer, 0.3f).peak, 1e-6f);
}

}  // namespace
}  // namespace squall
