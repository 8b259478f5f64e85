#pragma once
// The keyboard BIOS (interrupt 16h, extended functions) over the machine's input.
#include <cstdint>
#include <optional>

#include "platform/pc/input.h"

namespace platform::pc {

class Machine;

class KeyboardBios {
 public:
  explicit KeyboardBios(Machine& machine) : machine_(machine) {}

  // Function 11h: the waiting key as AX (scan code << 8 | character) without taking it;
  // nullopt when none is waiting.
  [[nodiscard]] std::optional<std::uint16_t> check();
  // Function 10h: waits for a key and takes it. Reading Ins toggles the Insert lock, and
  // the shift flags then show the keys that were held with it.
  std::uint16_t read();
  // Function 02h: the flags byte at 0040:0017.
  [[nodiscard]] std::uint8_t shift_flags() const { return flags_; }
  // Writes the flags byte directly (the engine toggles the Insert lock back this way).
  void set_shift_flags(std::uint8_t flags) { flags_ = flags; }
  // Discards every key waiting at the front of the input.
  void discard();

 private:
  friend class Machine;
  void take(const KeyStroke& k);

  Machine& machine_;
  std::uint8_t flags_ = 0;
};

}  // namespace platform::pc
