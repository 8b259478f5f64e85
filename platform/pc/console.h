#pragma once
// The plain console of DOS: teletype output onto the visible page and one-character
// input from the keyboard. Used for the banner and for messages when the forms engine
// cannot show them. The front end gets the output as well (FrontEnd::console_output), so
// that the terminal can keep the banner on its normal screen.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::pc {

class Machine;

class Console {
 public:
  explicit Console(Machine& machine) : machine_(machine) {}

  // Writes CP437 text at the cursor of the visible page: CR, LF, BS and BEL act, every
  // other byte is shown; the screen scrolls at the bottom.
  void write(std::string_view cp437);
  void write_line(std::string_view cp437);  // text, CR, LF
  // Waits for one key and returns its character (0 for extended keys).
  std::uint8_t read_char();

  // Everything written so far, for tests.
  [[nodiscard]] const std::string& transcript() const { return transcript_; }

 private:
  void put(std::uint8_t c);
  Machine& machine_;
  std::string transcript_;
};

}  // namespace platform::pc
