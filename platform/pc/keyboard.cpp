/*
 * Serves keyboard calls from the machine's input queue, which also holds mouse events, and keeps
 * the shift flags in step with the keys read.
 */
#include "platform/pc/keyboard.h"

#include <variant>

#include "platform/pc/machine.h"

namespace platform::pc {

std::optional<std::uint16_t> KeyboardBios::check() {
  machine_.settle_input();
  auto& in = machine_.input_;
  // A key behind a mouse event is not reported, which keeps arrival order.
  if (in.empty() || !std::holds_alternative<KeyStroke>(in.front())) return std::nullopt;
  const auto& k = std::get<KeyStroke>(in.front());
  return static_cast<std::uint16_t>(k.scan << 8 | k.ch);
}

std::uint16_t KeyboardBios::read() {
  auto& in = machine_.input_;
  for (;;) {
    machine_.settle_input();
    if (!in.empty()) {
      if (const auto* k = std::get_if<KeyStroke>(&in.front())) {
        // Copied first, because pop() destroys the element k points to.
        const KeyStroke key = *k;
        in.pop();
        take(key);
        return static_cast<std::uint16_t>(key.scan << 8 | key.ch);
      }
      // A mouse event before the key: the driver takes it on the way.
      const auto m = std::get<MouseEvent>(in.front());
      in.pop();
      machine_.mouse_.apply(m);
      continue;
    }
    machine_.wait_for_input(std::nullopt);
  }
}

// read() cannot block here, as check() has just found a key; a mouse event in front ends the loop.
void KeyboardBios::discard() {
  while (check()) read();
}

void KeyboardBios::take(const KeyStroke& k) {
  // Replaces the held-key bits and keeps the lock bits.
  flags_ = static_cast<std::uint8_t>((flags_ & ~shift::held_keys) | (k.held & shift::held_keys));
  if (k.extended() && k.scan == keys::ins.scan) flags_ ^= shift::insert_lock;
}

}  // namespace platform::pc
