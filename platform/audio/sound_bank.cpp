/*
 * Builds the game's effects and music loops from lists of notes, as mono float samples. Make and
 * SynthesiseMusic pass each Note to Render, which adds it into a growing buffer, so overlapping
 * notes sum. SoundSamples fills its whole bank on the first call, while MusicSamples builds each
 * loop when it is first asked for. Both keep the vectors in function statics that are not changed
 * once filled, so the spans they return stay valid.
 */
#include "platform/audio/sound_bank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace squall {

namespace {

constexpr float kTau = 6.28318530718f;

// A note: start and length in seconds, frequency sweep, loudness, timbre.
struct Note {
  float start, length, fromHz, toHz, gain;
  float noise;     // 0 pure tone … 1 pure noise
  float harmonic;  // share of the octave above
};

// Attack and release of every note: a few milliseconds each, so nothing starts or stops on a
// step (a step is what the ear hears as a click).
float Envelope(float t, float length) {
  constexpr float kAttack = 0.004f;
  // Notes under 0.1 s release over half their length, so the 0.025 s click uses 0.0125 s and still
  // has room for the attack.
  const float release = std::min(0.05f, length * 0.5f);
  if (t < kAttack) return t / kAttack;
  if (t > length - release) return std::max(0.0f, (length - t) / release);
  return 1.0f - 0.35f * (t / length);
}

void Render(std::vector<float>& out, const Note& n, uint32_t& noiseState) {
  const int first = static_cast<int>(n.start * kAudioRate);
  const int count = static_cast<int>(n.length * kAudioRate);
  if (static_cast<int>(out.size()) < first + count) out.resize(first + count, 0.0f);
  float phase = 0.0f;
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kAudioRate;
    // The sweep is linear over the note: from 520 to 880 Hz, the halfway point is at 700 Hz.
    const float hz = n.fromHz + (n.toHz - n.fromHz) * (t / n.length);
    // Summing the phase step by step keeps the wave continuous while the pitch changes; a sine of
    // hz * t with a moving hz would sweep too far.
    phase += kTau * hz / kAudioRate;
    if (phase > kTau) phase -= kTau;
    noiseState = noiseState * 1664525u + 1013904223u;
    // The top 24 bits give 0 to 16777215, which scales to a value from -1 to just under 1.
    const float noise = static_cast<float>(noiseState >> 8) / 8388608.0f - 1.0f;
    const float tone = std::sin(phase) + n.harmonic * std::sin(2.0f * phase);
    // Dividing by 1 + harmonic keeps the tone within -1 to 1 before it is blended with the noise.
    const float v = (1.0f - n.noise) * tone / (1.0f + n.harmonic) + n.noise * noise;
    out[first + i] += n.gain * Envelope(t, n.length) * v;
  }
}

std::vector<float> Make(std::initializer_list<Note> notes) {
  std::vector<float> out;
  // The fixed seed makes a sound come out the same on every run, and the notes of one sound share
  // the sequence.
  uint32_t noise = 12345u;
  for (const Note& n : notes) Render(out, n, noise);
  out.resize(out.size() + kAudioRate / 100, 0.0f);  // 10 ms of silence to end on
  return out;
}

std::vector<float> Synthesise(SoundId id) {
  switch (id) {
    case SoundId::Capture:
      return Make({{0.0f, 0.09f, 520.0f, 880.0f, 0.35f, 0.15f, 0.2f}});
    case SoundId::Payout:
      return Make({{0.0f, 0.08f, 1320.0f, 1320.0f, 0.3f, 0.0f, 0.3f},
                   {0.06f, 0.18f, 1760.0f, 1760.0f, 0.3f, 0.0f, 0.3f}});
    case SoundId::LevelUp:
      return Make({{0.0f, 0.12f, 523.0f, 523.0f, 0.35f, 0.0f, 0.4f},
                   {0.1f, 0.12f, 659.0f, 659.0f, 0.35f, 0.0f, 0.4f},
                   {0.2f, 0.12f, 784.0f, 784.0f, 0.35f, 0.0f, 0.4f},
                   {0.3f, 0.35f, 1046.0f, 1046.0f, 0.4f, 0.0f, 0.4f}});
    case SoundId::Kill:
      return Make({{0.0f, 0.25f, 180.0f, 60.0f, 0.55f, 0.35f, 0.1f},
                   {0.0f, 0.12f, 900.0f, 300.0f, 0.2f, 0.6f, 0.0f}});
    case SoundId::Death:
      return Make({{0.0f, 0.7f, 440.0f, 110.0f, 0.45f, 0.1f, 0.5f},
                   {0.0f, 0.5f, 200.0f, 80.0f, 0.3f, 0.5f, 0.0f}});
    case SoundId::Countdown:
      return Make({{0.0f, 0.07f, 990.0f, 990.0f, 0.35f, 0.0f, 0.0f}});
    case SoundId::Click:
      return Make({{0.0f, 0.025f, 2400.0f, 1600.0f, 0.3f, 0.3f, 0.0f}});
    case SoundId::Count:
      break;
  }
  return {};
}

// A loop: a bass line and chord stabs over a tempo and scale of the location's own.
struct Style {
  float bpm;
  std::array<float, 8> bass;   // one note per beat, Hz
  std::array<float, 4> chord;  // the stab's root per bar
  float noise;                 // a light shaker on the off-beats
};

// Indexed by MusicId, so the rows must follow that enum's order.
constexpr Style kStyles[] = {
    {112.0f, {110, 110, 131, 131, 147, 147, 131, 123}, {220, 262, 294, 262}, 0.06f},  // Arena
    {120.0f, {98, 98, 123, 123, 131, 131, 147, 123}, {196, 247, 262, 294}, 0.08f},    // Town
    {96.0f, {131, 165, 196, 165, 147, 175, 220, 175}, {262, 330, 294, 349}, 0.04f},   // Farm
    {104.0f, {87, 87, 110, 110, 98, 98, 131, 117}, {175, 220, 196, 262}, 0.05f},      // Harbour
};

std::vector<float> SynthesiseMusic(MusicId id) {
  const Style& s = kStyles[static_cast<int>(id)];
  const float beat = 60.0f / s.bpm;
  const int beats = 16;
  // At 120 bpm a beat is 0.5 s, so 16 beats take 8 s, or 352800 samples.
  std::vector<float> out(static_cast<size_t>(beats * beat * kAudioRate), 0.0f);
  uint32_t noise = 777u;
  for (int b = 0; b < beats; ++b) {
    const float t = b * beat;
    Render(out, {t, beat * 0.9f, s.bass[b % 8], s.bass[b % 8], 0.28f, 0.0f, 0.5f}, noise);
    if (b % 4 == 0) {
      const float root = s.chord[(b / 4) % 4];
      for (float ratio : {1.0f, 1.26f, 1.5f}) {
        Render(out, {t, beat * 1.8f, root * ratio, root * ratio, 0.07f, 0.0f, 0.2f}, noise);
      }
    }
    // Pure noise, so the 6000 Hz has no effect; the style's noise value is the gain here.
    Render(out, {t + beat * 0.5f, beat * 0.2f, 6000.0f, 6000.0f, s.noise, 1.0f, 0.0f}, noise);
  }
  // Notes that ring past the end are folded onto the start, so the loop has no seam.
  const size_t length = static_cast<size_t>(beats * beat * kAudioRate);
  // Needs an overrun shorter than one loop, or the target index would pass the loop's end.
  for (size_t i = length; i < out.size(); ++i) out[i - length] += out[i];
  out.resize(length);
  return out;
}

}  // namespace

MusicId MusicByName(std::string_view name) {
  struct Entry {
    std::string_view name;
    MusicId id;
  };
  static constexpr Entry kNames[] = {{"town", MusicId::Town},       {"Town", MusicId::Town},
                                     {"farm", MusicId::Farm},       {"Farm", MusicId::Farm},
                                     {"harbour", MusicId::Harbour}, {"Harbour", MusicId::Harbour}};
  // Only the listed spellings match, so "TOWN" falls through to Arena.
  for (const Entry& e : kNames) {
    if (e.name == name) return e.id;
  }
  return MusicId::Arena;
}

std::string_view SoundName(SoundId id) {
  static constexpr std::string_view kNames[] = {"capture", "payout",    "level-up", "kill",
                                                "death",   "countdown", "click"};
  const auto i = static_cast<size_t>(id);
  // The names follow the order of SoundId; Count has no entry and gives "none".
  return i < std::size(kNames) ? kNames[i] : "none";
}

std::span<const float> SoundSamples(SoundId id) {
  static const auto bank = [] {
    std::array<std::vector<float>, static_cast<size_t>(SoundId::Count)> b;
    for (size_t i = 0; i < b.size(); ++i) b[i] = Synthesise(static_cast<SoundId>(i));
    return b;
  }();
  const auto i = static_cast<size_t>(id);
  return i < bank.size() ? std::span<const float>(bank[i]) : std::span<const float>();
}

std::span<const float> MusicSamples(MusicId id) {
  static std::array<std::vector<float>, static_cast<size_t>(MusicId::Count)> loops;
  const auto i = static_cast<size_t>(id);
  if (i >= loops.size()) return {};
  // Filled without a lock, so calls must stay on one thread. Audio::PlayMusic calls this before
  // locking the device, because synthesis under the lock would hold up the audio thread.
  if (loops[i].empty()) loops[i] = SynthesiseMusic(id);
  return loops[i];
}

}  // namespace squall
