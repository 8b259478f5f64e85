#pragma once
// The update messages of the screen (protocol.h): what the page is sent so that it shows
// the frame the run presents, the state and the changed cells.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/frontends/web/protocol.h"
#include "platform/pc/frontend.h"
#include "platform/pc/video.h"

namespace platform::frontends::web {

using pc::Frame;

// What the page shows besides the cells.
struct ScreenState {
  std::array<std::uint8_t, state_bytes - 1> fields{};  // cursor row, col, first, last line, pointer row, col
  std::uint8_t bits = 0;
  friend bool operator==(const ScreenState&, const ScreenState&) = default;
};
[[nodiscard]] ScreenState screen_state(const Frame& frame);

// The update that takes the page from the screen it shows to `now`: the state when it
// differs, and the changed cells in runs (a gap of one unchanged cell is sent with its
// neighbours: a new run costs more than two bytes). `everything`: the page shows nothing
// yet, every cell and the state go. Empty when nothing changed.
using Cells = std::span<const std::uint8_t, pc::video::screen_bytes>;
[[nodiscard]] std::string encode_update(Cells now, const ScreenState& now_state, Cells shown,
                                        const ScreenState& shown_state, bool everything);

// The page's side of an update, for tests: applies `message` to `cells` and `state`;
// false for a message that is not a whole update.
bool apply_update(std::span<const std::uint8_t> message, std::span<std::uint8_t, pc::video::screen_bytes> cells,
                  ScreenState& state);

}  // namespace platform::frontends::web
