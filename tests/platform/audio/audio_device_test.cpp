// Every sound through the real output path: SDL's audio device with its dummy driver, which
// pulls the mix in real time as a sound card would: heard, and never at or past full scale.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/device/log.h"

namespace squall {
namespace {

class AudioDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(Audio::Open()) << "the dummy audio driver should always open";
  }
  void TearDown() override { Audio::Close(); }

  // Waits until the device has pulled `seconds` of sound since the last reset.
  static AudioLevels Listen(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    AudioLevels l = Audio::Levels();
    while (l.samples < seconds * kAudioRate && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      l = Audio::Levels();
    }
    return l;
  }
};

TEST_F(AudioDevice, EachSoundIsHeardAndNeitherClipsNorClicks) {
  for (int i = 0; i < static_cast<int>(SoundId::Count); ++i) {
    const SoundId id = static_cast<SoundId>(i);
    Audio::ResetLevels();
    Audio::Play(id);
    const AudioLevels l = Listen(0.8);
    ASSERT_GT(l.samples, 0) << SoundName(id);
    EXPECT_GT(l.peak, 0.05f) << SoundName(id);
    EXPECT_EQ(l.clipped, 0) << SoundName(id);
    EXPECT_LT(l.peak, 1.0f) << SoundName(id);
  }
}

TEST_F(AudioDevice, MusicPlaysUntilSwitchedOff) {
  Audio::PlayMusic(MusicId::Harbour);
  Audio::ResetLevels();
  EXPECT_GT(Listen(0.5).peak, 0.02f);
  Audio::SetMusicOn(false);
  Listen(0.7);  // the glide down
  Audio::ResetLevels();
  EXPECT_LT(Listen(0.3).peak, 1e-6f);
  Audio::SetMusicOn(true);
}

TEST(AudioWithoutDevice, RunsSilentWithOneInfoLine) {
  Log::Clear();
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(Audio::Open());
  Audio::Play(SoundId::Click);  // a no-op, not a crash
  Audio::PlayMusic(MusicId::Town);
  int lines = 0;
  for (const LogEntry& e : Log::Entries()) {
    if (e.text.find("audio:") != 0) continue;
    ++lines;
    EXPECT_EQ(e.level, LogLevel::Info);
    EXPECT_NE(e.text.find("runs silent"), std::string::npos) << e.text;
  }
  EXPECT_EQ(lines, 1);
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace squall
