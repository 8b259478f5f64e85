// The front end of a run, on a real channel: what the page is sent for the frames the
// machine presents, and what the page's messages become.
#include "platform/frontends/web/run_front_end.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/frontends/web/channel.h"
#include "platform/frontends/web/screen_update.h"

namespace platform::frontends::web {

using pc::KeyStroke;
using pc::MouseEvent;
namespace {

// Gives each test a connected socket pair: the front end gets run(), and the test plays the page
// on page(). SOCK_SEQPACKET keeps message boundaries, so one receive yields one whole message and
// the tests can count messages.
class Channel : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds_), 0); }
  void TearDown() override {
    for (const int fd : fds_)
      if (fd >= 0) ::close(fd);
  }
  int run() const { return fds_[0]; }
  int page() const { return fds_[1]; }
  void close_page() {
    ::close(fds_[1]);
    // The -1 keeps TearDown from closing the same descriptor number a second time.
    fds_[1] = -1;
  }
  // Every message waiting at the page's end.
  std::vector<std::string> received() const {
    std::vector<std::string> out;
    for (auto r = receive_message(page(), max_to_page_bytes); r.message; r = receive_message(page(), max_to_page_bytes))
      out.push_back(*r.message);
    return out;
  }

 private:
  int fds_[2] = {-1, -1};
};

std::span<const std::uint8_t> bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST_F(Channel, ThePageGetsTheFontOnceAndThenOnlyWhatChanged) {
  RunFrontEnd fe(run());
  std::array<std::uint8_t, pc::video::screen_bytes> cells{};
  cells.fill(0x07);
  Frame frame{cells};
  fe.present(frame);
  auto got = received();
  // The font comes first and the screen update second; the indices below rely on that order.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].size(), font_message_bytes);
  std::array<std::uint8_t, pc::video::screen_bytes> shown{};
  ScreenState state;
  ASSERT_TRUE(apply_update(bytes(got[1]), shown, state));
  EXPECT_EQ(shown, cells);

  fe.present(frame);  // the same frame again: nothing
  EXPECT_TRUE(received().empty());

  cells[0] = 'A';
  frame.cells = cells;
  fe.present(frame);
  got = received();
  ASSERT_EQ(got.size(), 1u);
  // 2 bytes of message header, 4 of run header, then one cell as character and attribute. The
  // cursor and the other state did not change, so state_bytes is not in the sum.
  EXPECT_EQ(got[0].size(), 2u + 4 + 2);
  ASSERT_TRUE(apply_update(bytes(got[0]), shown, state));
  EXPECT_EQ(shown, cells);

  // A glyph changed by the program: that glyph.
  CharacterGenerator::Glyph g{};
  g[0] = 0xFF;
  fe.character_generator()->write_glyph(0xCF, g);
  fe.present(frame);
  got = received();
  ASSERT_EQ(got.size(), 1u);
  // The message type, the glyph's number, then its first row.
  EXPECT_EQ(got[0].substr(0, 3), "\x07\xCF\xFF");

  fe.beep();
  EXPECT_EQ(received(), std::vector<std::string>{"\x03"});
  // The sum follows the steps above: the font, the full first update, 8 for the one cell (2 + 4 +
  // 2), 18 for the glyph (1 + 1 + 16) and 1 for the beep. The repeated frame adds nothing.
  EXPECT_EQ(fe.bytes_sent(), font_message_bytes + 2 + state_bytes + 4 + pc::video::screen_bytes + 8 + 18 + 1);
}

TEST_F(Channel, KeysAndThePointerFromThePageBecomeInput) {
  RunFrontEnd fe(run());
  InputQueue queue;
  EXPECT_EQ(fe.wait(queue, 1).kind, WaitResult::Kind::timed_out);

  ASSERT_TRUE(send_message(page(), encode_key({modifier_bit::alt, "x", "KeyX"})));
  ASSERT_TRUE(send_message(page(), "\x07 not a message"));
  ASSERT_TRUE(send_message(page(), encode_pointer({MouseAction::press, 1, 9 * 10 + 4, 16 * 5, 0, 0, 2})));
  ASSERT_EQ(fe.wait(queue, std::nullopt).kind, WaitResult::Kind::input);
  // Three messages were sent, but the unreadable one in the middle is dropped without ending the
  // run or holding up the pointer message behind it.
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(std::get<KeyStroke>(queue.front()), pc::keys::alt('x'));
  queue.pop();
  const auto& mouse = std::get<MouseEvent>(queue.front());
  EXPECT_EQ(mouse.action, MouseAction::press);
  EXPECT_EQ(mouse.buttons, 1);
  // Rows and columns count from 1: y = 80 / 16 gives 5, so row 6, and x = 94 / 9 gives 10, so
  // column 11.
  EXPECT_EQ(mouse.row, 6);
  EXPECT_EQ(mouse.col, 11);
  ASSERT_TRUE(mouse.detail);
  // In the 640 x 200 coordinates of the mouse driver: 94 becomes 83 (rounded down) and 80 becomes
  // 40.
  EXPECT_EQ(mouse.detail->x, 94 * 640 / 720);
  EXPECT_EQ(mouse.detail->y, 80 * 200 / 400);
  queue.pop();

  // Moved 18 device pixels right at scale 2: one cell, 8 mickeys.
  ASSERT_TRUE(send_message(page(), encode_pointer({MouseAction::move, 0, 103, 80, 18, 0, 2})));
  ASSERT_EQ(fe.wait(queue, 100).kind, WaitResult::Kind::input);
  EXPECT_EQ(std::get<MouseEvent>(queue.front()).detail->mickeys_x, 8);
}

TEST_F(Channel, TheRunEndsWhenThePageIsGone) {
  RunFrontEnd fe(run());
  InputQueue queue;
  close_page();
  // Without a time-out, only noticing the closed end can make this call return.
  const WaitResult r = fe.wait(queue, std::nullopt);
  EXPECT_EQ(r.kind, WaitResult::Kind::end_run);
  EXPECT_TRUE(fe.pending_end());
}

}  // namespace
}  // namespace platform::frontends::web
