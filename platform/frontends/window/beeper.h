#pragma once
// The speaker's beep in the window: a short square wave through SDL's audio. The audio
// device is opened for the beep and closed again once it has sounded, so that an idle
// window keeps no audio thread running; without an audio device the beep is silent.
#include <SDL2/SDL_audio.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::frontends::window {

inline constexpr int beep_hz = 896;  // the PC speaker's tone for BEL (timer divisor 1331)
inline constexpr int beep_ms = 150;

// Signed 16-bit mono samples of a square wave: `ms` milliseconds at `rate` samples a
// second, high for the first half of each period.
[[nodiscard]] std::vector<std::int16_t> square_wave(int rate, int hz, int ms, std::int16_t amplitude);

class Beeper {
 public:
  Beeper() = default;
  Beeper(const Beeper&) = delete;
  Beeper& operator=(const Beeper&) = delete;
  ~Beeper();

  void beep(std::int64_t now_ms);
  // When the device should be closed (the beep is over); nullopt while none is open.
  [[nodiscard]] std::optional<std::int64_t> deadline_ms() const;
  // Closes the device once the beep has sounded.
  void tick(std::int64_t now_ms);
  // Whether the last beep went out to a device (false: silent).
  [[nodiscard]] bool sounded() const { return sounded_; }

 private:
  void close();

  bool audio_failed_ = false;  // no audio here: every beep is silent
  bool subsystem_ = false;
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 0;
  std::int64_t ends_ms_ = 0;
  bool sounded_ = false;
};

}  // namespace platform::frontends::window
