#pragma once
// The work of the terminal benchmark: a session of ORDALIS as a user has it, in phases
// (start to the title, TAB to the address screen, typing, moving between fields, the
// calculator opened and closed, 15 positions entered, the position editor opened and
// closed, the highlighted line moved over the list), and the frames the program shows
// for it on the headless machine, per key.
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontends/terminal/screen.h"
#include "platform/pc/clock.h"
#include "platform/pc/input.h"

namespace bench::terminal {

// A key as the program gets it and as a terminal of the xterm family sends it.
struct Key {
  platform::pc::KeyStroke stroke;
  std::string bytes;
};

struct Phase {
  std::string_view id;  // short, for the benchmark's name; phases of the same id are counted together
  std::string_view name;
  bool measured = true;   // false: only gets the program where the next phase starts
  std::vector<Key> keys;  // none: the start of the program
};

[[nodiscard]] const std::vector<Phase>& ordalis_session();

// The frames shown after one key (or after the start) until the program waited for the
// next one.
struct RecordedKey {
  std::string_view phase;  // its id
  bool measured = true;
  std::vector<platform::frontends::terminal::Screen> frames;
};

// The whole session on the headless machine on the date `today`, key by key, the start
// first.
[[nodiscard]] std::vector<RecordedKey> record_session(const platform::pc::LocalTime& today);

}  // namespace bench::terminal
