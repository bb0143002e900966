#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace squall {

// The game's sounds. Every one is synthesised in code at start-up (no sound files), mono floats
// at kAudioRate, each ending in silence so that it never stops on a click.
enum class SoundId : uint8_t {
  Capture,  // a prop caught by the player's tornado
  Payout,   // a prop paid out
  LevelUp,
  Kill,       // the player swallowed a rival
  Death,      // the player was swallowed
  Countdown,  // one tick of the death countdown
  Click,      // a button
  Count
};

// One music loop per location style; a loop's end meets its start without a step.
enum class MusicId : uint8_t { Arena, Town, Farm, Harbour, Count };

constexpr int kAudioRate = 44100;

// The music style named by a scene ("town", "Farm", ...); Arena for any other name.
MusicId MusicByName(std::string_view name);
std::string_view SoundName(SoundId id);

// Synthesised samples, made once on first use and kept for the run.
std::span<const float> SoundSamples(SoundId id);
std::span<const float> MusicSamples(MusicId id);

}  // namespace squall
