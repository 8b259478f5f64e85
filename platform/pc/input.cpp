/*
 * Writes input events as readable text and turns UTF-8 text into character keystrokes.
 */
#include "platform/pc/input.h"

#include <iomanip>

#include "platform/runtime/cp437.h"

namespace platform::pc {

std::ostream& operator<<(std::ostream& os, const KeyStroke& k) {
  auto flags = os.flags();
  // int{} prints the byte as a number instead of a character; setw is repeated because it lasts
  // for one output only.
  os << "Key{ch=0x" << std::hex << std::setw(2) << std::setfill('0') << int{k.ch} << " scan=0x" << std::setw(2)
     << int{k.scan} << " held=0x" << std::setw(2) << int{k.held} << "}";
  os.flags(flags);
  return os;
}

std::ostream& operator<<(std::ostream& os, const MouseEvent& m) {
  // Indexed by the MouseAction value, so the order must stay that of the enum.
  static constexpr const char* names[] = {"press", "release", "move"};
  os << "Mouse{" << names[static_cast<int>(m.action)] << " buttons=" << int{m.buttons} << " at " << m.row << ","
     << m.col;
  if (m.detail)
    os << " x=" << m.detail->x << " y=" << m.detail->y << " mickeys=" << m.detail->mickeys_x << ","
       << m.detail->mickeys_y;
  return os << "}";
}

namespace keys {
std::vector<KeyStroke> typing(std::string_view utf8) {
  std::vector<KeyStroke> out;
  const std::string bytes = runtime::cp437::from_utf8(utf8, '\0');
  for (char c : bytes) {
    // A zero must not get through, since ch 0 marks an extended key.
    if (c == '\0') continue;
    out.push_back(character(static_cast<std::uint8_t>(c)));
  }
  return out;
}
}  // namespace keys

}  // namespace platform::pc
