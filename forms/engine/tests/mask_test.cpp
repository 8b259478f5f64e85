#include "forms/engine/mask.h"

#include <gtest/gtest.h>

#include <vector>

namespace forms::mask {
namespace {

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(MaskDecode, RecordSizesFollowTheirLengths) {
  struct Case {
    std::string_view record;
    RecordType type;
    std::size_t size;
  };
  const Case cases[] = {
      {std::string_view("0\x02\x04\x01"
                        "ab",
                        6),
       RecordType::text, 6},
      {std::string_view("1\x07\x13\x03"
                        "F010\x03"
                        "abc",
                        12),
       RecordType::entry, 12},
      {std::string_view("2\x07\x2a\x03"
                        "F020\x02 0\x10",
                        12),
       RecordType::numeric, 12},
      {std::string_view("3\x0d\x13\x03"
                        "F050,\x05\x02    0,00\x40",
                        20),
       RecordType::decimal, 20},
      {std::string_view("9\x13\x08\x03"
                        "F090\x01J",
                        10),
       RecordType::choice, 10},
      {std::string_view("T\x05\x3e\x03#TAB\x03TAB\x00", 13), RecordType::button, 13},
      {std::string_view("F\x70", 2), RecordType::colour, 2},
      {std::string_view("B\x01\x02\x03\x4e\xc9\xbb\xc8\xbc\xcd\xcd\xba\xba\x41", 14), RecordType::box, 14},
      {std::string_view(" ", 1), RecordType::end, 1},
  };
  for (const auto& c : cases) {
    const auto b = bytes(c.record);
    const auto r = decode(b, 0);
    ASSERT_TRUE(r) << c.record;
    EXPECT_EQ(r->type, c.type) << c.record;
    EXPECT_EQ(r->size, c.size) << c.record;
    // Every record cut short by one byte is a bad record.
    if (c.size > 1) {
      EXPECT_FALSE(decode(std::span(b).first(b.size() - 1), 0)) << c.record;
    }
  }
}

TEST(MaskDecode, FieldsOfADecimalField) {
  const auto b =
      bytes(std::string_view("3\x0d\x13\x03"
                             "F050,\x05\x02    0,00\x40",
                             20));
  const auto r = decode(b, 0);
  ASSERT_TRUE(r);
  EXPECT_EQ(name(b, *r), "F050");
  EXPECT_EQ(content(b, *r), "    0,00");
  EXPECT_EQ(r->int_digits, 5);
  EXPECT_EQ(r->dec_digits, 2);
  EXPECT_EQ(r->flags, 0x40);
}

TEST(MaskDecode, UnknownTypeAndOffsetsPastTheEndAreBad) {
  const auto b = bytes("X");
  EXPECT_FALSE(decode(b, 0));
  EXPECT_FALSE(decode(b, 1));
  EXPECT_FALSE(decode(b, 1000));
}

}  // namespace
}  // namespace forms::mask
