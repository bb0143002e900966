#include "platform/audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "platform/audio/audio_mixer.h"
#include "platform/device/log.h"

namespace squall {

namespace {

struct Device {
  SDL_AudioDeviceID id = 0;
  AudioMixer mixer;
  AudioLevels levels;
  float lastSample = 0.0f;
  bool soundOn = true;
  bool musicOn = true;
  bool subsystemUp = false;  // also after a failed open, see Open
};

Device& State() {
  static Device device;
  return device;
}

// Runs on SDL's audio thread, with the device locked against the main thread's calls.
void Pull(void* user, Uint8* stream, int bytes) {
  Device& d = *static_cast<Device*>(user);
  const std::span<float> out(reinterpret_cast<float*>(stream),
                             static_cast<size_t>(bytes) / sizeof(float));
  d.mixer.Mix(out);
  AudioLevels& l = d.levels;
  for (float s : out) {
    const float a = std::fabs(s);
    l.peak = std::max(l.peak, a);
    l.sumOfSquares += static_cast<double>(s) * s;
    l.clipped += a >= 1.0f ? 1 : 0;
    l.largestStep = std::max(l.largestStep, std::fabs(s - d.lastSample));
    d.lastSample = s;
  }
  l.samples += static_cast<int64_t>(out.size());
}

// Runs `f` on the mixer with the audio thread kept out.
template <typename F>
void WithMixer(F&& f) {
  Device& d = State();
  if (d.id == 0) return;
  SDL_LockAudioDevice(d.id);
  f(d.mixer);
  SDL_UnlockAudioDevice(d.id);
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// ALSA may call this on SDL's audio thread, where the log can't be written; SDL's own error,
// logged on opening, says why there is no sound.
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

// On a machine with no sound card ALSA prints eight lines of its own on stderr before the game can
// say in one that it runs silent. Loaded here first, its library is the one SDL then finds
// loaded, with a handler that keeps those lines off the player's terminal.
void QuietSoundLibrary() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  static void* const library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (library == nullptr) return;
  auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(library, "snd_lib_error_set_handler"));
  if (setHandler != nullptr) setHandler(&DropAlsaMessage);
#endif
}

}  // namespace

bool Audio::Open() {
  Device& d = State();
  if (d.id != 0) return true;
  // The synthesis runs here, on the main thread, before the audio thread can ask for a sample.
  for (int i = 0; i < static_cast<int>(SoundId::Count); ++i) SoundSamples(static_cast<SoundId>(i));
  QuietSoundLibrary();
  if (!d.subsystemUp && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info(std::string("audio: no sound output (") + SDL_GetError() + "); the game runs silent");
    return false;
  }
  d.subsystemUp = true;
  SDL_AudioSpec want{};
  want.freq = kAudioRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = Pull;
  want.userdata = &d;
  SDL_AudioSpec have{};
  d.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (d.id == 0) {
    Log::Info(std::string("audio: no sound output (") + SDL_GetError() + "); the game runs silent");
    // Quitting the subsystem here would wait for SDL's device watcher to wake, up to a tenth of
    // a second before the first frame; it stays up, idle, until the process ends.
    return false;
  }
  d.mixer.SetSoundOn(d.soundOn);
  d.mixer.SetMusicOn(d.musicOn);
  SDL_PauseAudioDevice(d.id, 0);
  return true;
}

// After a failed open the subsystem is left to the process's end, for the reason in Open.
void Audio::Close() {
  Device& d = State();
  if (d.id == 0) return;
  SDL_CloseAudioDevice(d.id);
  d.id = 0;
  d.mixer = AudioMixer{};
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  d.subsystemUp = false;
}

bool Audio::IsOpen() {
  return State().id != 0;
}

void Audio::Play(SoundId id) {
  WithMixer([id](AudioMixer& m) { m.Play(id); });
}

void Audio::PlayMusic(MusicId id) {
  if (!IsOpen()) return;
  const std::span<const float> loop = MusicSamples(id);  // synthesised outside the lock
  WithMixer([loop](AudioMixer& m) { m.PlayMusic(loop); });
}

void Audio::StopMusic() {
  WithMixer([](AudioMixer& m) { m.PlayMusic({}); });
}

void Audio::SetSoundOn(bool on) {
  State().soundOn = on;
  WithMixer([on](AudioMixer& m) { m.SetSoundOn(on); });
}

void Audio::SetMusicOn(bool on) {
  State().musicOn = on;
  WithMixer([on](AudioMixer& m) { m.SetMusicOn(on); });
}

bool Audio::SoundOn() {
  return State().soundOn;
}
bool Audio::MusicOn() {
  return State().musicOn;
}

AudioLevels Audio::Levels() {
  AudioLevels copy;
  Device& d = State();
  if (d.id == 0) return copy;
  SDL_LockAudioDevice(d.id);
  copy = d.levels;
  SDL_UnlockAudioDevice(d.id);
  return copy;
}

void Audio::ResetLevels() {
  Device& d = State();
  if (d.id == 0) return;
  SDL_LockAudioDevice(d.id);
  d.levels = AudioLevels{};
  SDL_UnlockAudioDevice(d.id);
}

}  // namespace squall
