#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace squall {

namespace {

constexpr float kFadeStep = 1.0f / (0.006f * kAudioRate);  // a cut voice fades in 6 ms
constexpr float kGlideStep = 1.0f / (0.08f * kAudioRate);  // music gain moves in 80 ms
constexpr float kDuck = 0.4f;                              // music under effects: 40 %
constexpr float kCeiling = 0.95f;                          // the limiter's output ceiling
constexpr float kLimiterRelease = 1.0f / (0.2f * kAudioRate);

}  // namespace

void AudioMixer::Play(SoundId id, float gain) {
  if (!soundOn_ || SoundSamples(id).empty()) return;
  pending_ = SoundId::Count;
  Start(id, gain);
}

void AudioMixer::Start(SoundId id, float gain) {
  for (Voice& v : voices_) {
    if (v.samples.empty()) {
      v = Voice{SoundSamples(id), 0, gain, 1.0f, false, ++counter_};
      return;
    }
  }
  Voice* oldest = &voices_[0];
  for (Voice& v : voices_) {
    if (v.started < oldest->started) oldest = &v;
  }
  oldest->stopping = true;
  pending_ = id;
  pendingGain_ = gain;
}

void AudioMixer::PlayMusic(std::span<const float> loop, float gain) {
  musicGain_ = gain;
  if (loop.data() == music_.data() && loop.size() == music_.size()) return;
  nextMusic_ = loop;
  switchingMusic_ = true;  // the old track glides out first, the new one glides in
}

int AudioMixer::activeVoices() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.samples.empty() ? 0 : 1;
  return n;
}

void AudioMixer::Mix(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  if (pending_ != SoundId::Count && activeVoices() < kVoices) {
    const SoundId id = pending_;
    pending_ = SoundId::Count;
    Start(id, pendingGain_);
  }
  bool anyEffect = false;
  for (Voice& v : voices_) {
    if (v.samples.empty()) continue;
    if (!soundOn_) v.stopping = true;
    anyEffect = true;
    for (float& o : out) {
      if (v.position >= v.samples.size() || v.fade <= 0.0f) break;
      o += v.samples[v.position++] * v.gain * v.fade;
      if (v.stopping) v.fade -= kFadeStep;
    }
    if (v.position >= v.samples.size() || v.fade <= 0.0f) v = Voice{};
  }
  // Music: glide toward its goal; a switch goes down to silence, swaps, and comes back up.
  const float goal = switchingMusic_ || !musicOn_ || music_.empty()
                         ? 0.0f
                         : musicGain_ * (anyEffect ? kDuck : 1.0f);
  for (float& o : out) {
    if (musicLevel_ < goal) musicLevel_ = std::min(goal, musicLevel_ + kGlideStep);
    if (musicLevel_ > goal) musicLevel_ = std::max(goal, musicLevel_ - kGlideStep);
    if (switchingMusic_ && musicLevel_ <= 0.0f) {
      music_ = nextMusic_;
      musicPosition_ = 0;
      switchingMusic_ = false;
    }
    if (!music_.empty()) {
      o += music_[musicPosition_] * musicLevel_;
      if (++musicPosition_ >= music_.size()) musicPosition_ = 0;
    }
  }
  // Soft limiter: the gain drops at once to keep a peak under the ceiling and recovers slowly.
  for (float& o : out) {
    const float level = std::fabs(o) * limiterGain_;
    if (level > kCeiling) limiterGain_ = kCeiling / std::fabs(o);
    o *= limiterGain_;
    limiterGain_ = std::min(1.0f, limiterGain_ + kLimiterRelease);
  }
}

}  // namespace squall
