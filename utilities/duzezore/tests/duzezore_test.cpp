#include "utilities/duzezore/duzezore.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/frontends/headless/headless.h"

namespace utilities {
namespace {

TEST(Duzezore, HandsTheRawStatusByteBack) {
  platform::frontends::headless::Headless h;
  register_duzezore(h.machine());
  // ready; acknowledge on top (not ready for the caller); time-out (no printer);
  // out of paper; off line; every bit
  for (const std::uint8_t status : {0x90, 0xD0, 0x01, 0xB0, 0x80, 0x08, 0x00, 0xFF}) {
    h.printer().set_status(status);
    char field = '?';
    const auto rc = h.machine().programs().call(duzezore_name, std::span(&field, 1));
    ASSERT_TRUE(rc.has_value());
    EXPECT_EQ(*rc, 0);
    EXPECT_EQ(static_cast<std::uint8_t>(field), status);
    h.machine().programs().cancel(duzezore_name);  // as the caller does after each call
  }
  EXPECT_FALSE(h.printer().is_open());
  EXPECT_TRUE(h.printer().pages().empty());
}

TEST(Duzezore, WritesOnlyTheOneByte) {
  platform::printing::MemoryPrinter printer;
  printer.set_status(0x90);
  const auto program = make_duzezore(printer);
  std::array<char, 3> field{'a', 'b', 'c'};
  EXPECT_EQ(program->call(std::span(field).first(1)), 0);
  EXPECT_EQ(field, (std::array<char, 3>{'\x90', 'b', 'c'}));
  EXPECT_EQ(program->call({}), 0);  // no field: nothing to write
}

}  // namespace
}  // namespace utilities
