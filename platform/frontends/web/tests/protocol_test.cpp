// The messages between a run and its page: what the run reads from the page, and the
// screen updates it sends, read back as the page reads them.
#include "platform/frontends/web/protocol.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/frontends/web/screen_update.h"

namespace platform::frontends::web {
namespace {

std::span<const std::uint8_t> bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(Protocol, WhatThePageSendsIsReadWholeOrNotAtAll) {
  const BrowserKey key{modifier_bit::shift | modifier_bit::num_lock, "Ä", "Quote"};
  const BrowserPointer pointer{MouseAction::release, 0x03, 719, 399, -5, 300, 3};
  EXPECT_EQ(decode_from_page(bytes(encode_key(key))), FromPageMessage(key));
  EXPECT_EQ(decode_from_page(bytes(encode_pointer(pointer))), FromPageMessage(pointer));

  const std::string good_key = encode_key(key);
  std::string long_key(1, '\x10');
  long_key += '\0';
  long_key += static_cast<char>(max_key_text_bytes + 1);
  long_key += std::string(max_key_text_bytes + 1, 'a');
  long_key += '\0';
  const auto pointer_with = [&](std::size_t at, char value) {
    std::string m = encode_pointer(pointer);
    m[at] = value;
    return m;
  };
  const std::string bad[] = {
      "",
      std::string(1, '\x10'),
      "\x07",                                      // unknown message
      good_key.substr(0, good_key.size() - 1),     // code cut short
      good_key + "x",                              // a byte too many
      std::string("\x10\x00\x00\x00", 4),          // no key
      std::string("\x10\x00\x02\xC3\x28\x00", 6),  // not UTF-8
      std::string("\x10\x00\x01"
                  "a"
                  "\x02"
                  "K\n",
                  7),  // a control character in the code
      long_key,
      pointer_with(1, 3),     // no such action
      pointer_with(2, 8),     // no such button
      pointer_with(4, 0x03),  // x = 720 + ...
      pointer_with(11, 0),    // scale 0
      pointer_with(11, 17),   // scale beyond 16
      encode_pointer(pointer).substr(0, 11),
      std::string(max_from_page_bytes + 1, '\x11'),
  };
  for (const auto& m : bad) EXPECT_FALSE(decode_from_page(bytes(m))) << ::testing::PrintToString(m);
}

struct Screen {
  std::array<std::uint8_t, pc::video::screen_bytes> cells{};
  ScreenState state{};
};

TEST(Protocol, AnUpdateCarriesWhatChangedAndThePageGetsTheSameScreen) {
  std::array<std::uint8_t, pc::video::screen_bytes> now{};
  for (std::size_t i = 0; i < now.size(); i += 2) {
    now[i] = static_cast<std::uint8_t>('A' + i % 26);
    now[i + 1] = 0x1F;
  }
  Frame frame{now};
  frame.cursor = {4, 9};
  frame.pointer_visible = true;
  frame.pointer_row = 3;
  frame.pointer_col = 80;
  const ScreenState state = screen_state(frame);

  Screen page;
  const std::array<std::uint8_t, pc::video::screen_bytes> nothing{};
  const std::string first = encode_update(now, state, nothing, {}, true);
  ASSERT_TRUE(apply_update(bytes(first), page.cells, page.state));
  EXPECT_EQ(page.cells, now);
  EXPECT_EQ(page.state, state);
  EXPECT_EQ(first.size(), 2 + state_bytes + 4 + pc::video::screen_bytes);  // one run of all cells

  // Nothing changed: nothing to send.
  EXPECT_EQ(encode_update(now, state, now, state, false), "");

  // A typed character and the cursor after it: one cell and the state.
  auto typed = now;
  typed[2 * (4 * 80 + 9)] = 0x84;
  frame.cells = typed;
  frame.cursor = {4, 10};
  const ScreenState moved = screen_state(frame);
  const std::string one = encode_update(typed, moved, now, state, false);
  EXPECT_EQ(one.size(), 2 + state_bytes + 4 + 2);
  ASSERT_TRUE(apply_update(bytes(one), page.cells, page.state));
  EXPECT_EQ(page.cells, typed);
  EXPECT_EQ(page.state, moved);

  // Two cells with one unchanged between them go as one run; farther apart, as two.
  auto two = typed;
  two[0] = '1';
  two[4] = '2';
  EXPECT_EQ(encode_update(two, moved, typed, moved, false).size(), 2 + 4 + 3 * 2);
  two[4] = typed[4];
  two[6] = '3';
  EXPECT_EQ(encode_update(two, moved, typed, moved, false).size(), 2 + 2 * (4 + 2));

  // An update that does not fit the screen is refused.
  for (const std::string& m : {std::string("\x02\x00\xD0\x07\x01\x00xx", 8), std::string("\x02\x01\x00", 3),
                               std::string("\x02\x00\x00\x00\x02\x00xx", 8)}) {
    EXPECT_FALSE(apply_update(bytes(m), page.cells, page.state)) << ::testing::PrintToString(m);
  }
}

TEST(Protocol, TheFontGoesWholeAndADownloadInParts) {
  CharacterGenerator font;
  CharacterGenerator::Glyph g{};
  g[3] = 0xA5;
  font.write_glyph(0xCF, g);
  const std::string m = encode_font(font);
  ASSERT_EQ(m.size(), font_message_bytes);
  EXPECT_EQ(m[0], '\x01');
  EXPECT_EQ(static_cast<std::uint8_t>(m[1 + 0xCF * 16 + 3]), 0xA5);
  EXPECT_EQ(static_cast<std::uint8_t>(m[1 + 0xCF * 16 + 2]), 0x00);

  // Changed glyphs alone, and the whole font again once that is shorter.
  const Glyphs before = glyphs_of(CharacterGenerator{});
  const std::string changes = encode_glyph_changes(glyphs_of(font), before);
  ASSERT_EQ(changes.size(), 1u + 1 + 16);
  EXPECT_EQ(changes.substr(0, 2), "\x07\xCF");
  EXPECT_EQ(encode_glyph_changes(before, before), "");
  Glyphs inverted = before;
  for (auto& b : inverted) b = static_cast<std::uint8_t>(~b);
  EXPECT_EQ(encode_glyph_changes(inverted, before), encode_font(inverted));

  EXPECT_EQ(encode_download_start("Vertrag-1.pdf", 0x012345), std::string("\x04\x45\x23\x01\x00Vertrag-1.pdf", 18));
  EXPECT_EQ(encode_download_part(std::string(download_part_bytes + 10, 'x')).size(), 1 + download_part_bytes);
  EXPECT_EQ(encode_ended("ORDALIS ist beendet."), "\x06ORDALIS ist beendet.");
}

}  // namespace
}  // namespace platform::frontends::web
