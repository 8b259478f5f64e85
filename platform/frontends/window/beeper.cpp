/*
 * Plays the beep by queueing samples on an SDL audio device that is opened on demand. beep starts
 * the subsystem once, opens the device if none is open, and sets the time from which tick may
 * close it. The owner has to call tick at or after deadline_ms, since nothing here closes the
 * device by itself before destruction.
 */
#include "platform/frontends/window/beeper.h"

#include <SDL2/SDL.h>

namespace platform::frontends::window {

namespace {
constexpr int wanted_rate = 22050;
constexpr std::int16_t amplitude = 6000;
constexpr std::int64_t close_after_ms = 100;  // the device's own buffer still plays
}  // namespace

std::vector<std::int16_t> square_wave(int rate, int hz, int ms, std::int16_t amp) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(static_cast<std::int64_t>(rate) * ms / 1000));
  // At 22050 samples a second and 896 Hz, sample 12 gives 21504 / 22050 = 0, high, and sample 13
  // gives 23296 / 22050 = 1, low.
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Position within the period in units of 1 / (2 * rate): high in the first half.
    const auto phase = (static_cast<std::int64_t>(i) * hz * 2 / rate) % 2;
    out[i] = phase == 0 ? amp : static_cast<std::int16_t>(-amp);
  }
  return out;
}

Beeper::~Beeper() {
  close();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Beeper::beep(std::int64_t now_ms) {
  sounded_ = false;
  if (audio_failed_) return;
  if (!subsystem_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      audio_failed_ = true;
      return;
    }
    subsystem_ = true;
  }
  if (device_ == 0) {
    SDL_AudioSpec want{};
    want.freq = wanted_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return;  // perhaps busy now; the next beep tries again
    rate_ = have.freq;
  }
  const auto samples = square_wave(rate_, beep_hz, beep_ms, amplitude);
  SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
  SDL_PauseAudioDevice(device_, 0);
  ends_ms_ = now_ms + beep_ms + close_after_ms;
  sounded_ = true;
}

std::optional<std::int64_t> Beeper::deadline_ms() const {
  if (device_ == 0) return std::nullopt;
  return ends_ms_;
}

void Beeper::tick(std::int64_t now_ms) {
  // Beeps in quick succession queue up behind each other while ends_ms_ counts from the last call,
  // so the queue must be empty as well.
  if (device_ != 0 && now_ms >= ends_ms_ && SDL_GetQueuedAudioSize(device_) == 0) close();
}

void Beeper::close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

}  // namespace platform::frontends::window
