/*
 * Pins down how mask records are read from raw bytes. Hand-written records fix the type, size and
 * fields that decode() must give, and cut, unknown or out-of-range records must give nothing.
 * Random masks then hold extent() to the same answers as decode(). Names and contents are fetched
 * by passing the mask again together with the decoded record, so both must belong to each other.
 */
#include "forms/engine/mask.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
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
  // Lengths of names and texts are stored less one: \x03 stands for the four characters of "F010".
  // The literals are split after some escapes because a hex escape would swallow a following "a"
  // or "F". The explicit lengths keep zero bytes, such as the one ending the button.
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
  // A decimal record stores no content length. It follows from the digits: 5 + 1 for the separator
  // + 2 = 8 bytes, after which comes the flags byte.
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

// extent() against decode() on random bytes made mostly of type letters and small
// lengths, at every offset and every cut of the mask.
TEST(MaskDecode, ExtentAgreesWithDecodeEverywhere) {
  // The fixed seed and the plain remainder, in place of a library distribution, give the same
  // masks on every run.
  std::mt19937 rng(7);
  constexpr std::array<std::uint8_t, 14> alphabet{'0', '1', '2',  '3',  ' ',  '9',  'T',
                                                  'F', 'B', 0x00, 0x01, 0x02, 0x05, 0xff};
  int good = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> m(1 + rng() % 40);
    for (auto& b : m) b = alphabet[rng() % alphabet.size()];
    for (std::size_t cut = 0; cut <= m.size(); ++cut) {
      const std::span<const std::uint8_t> mask(m.data(), cut);
      // Goes one past the cut, so that offsets at the end and beyond it are compared too.
      for (std::size_t at = 0; at <= cut + 1; ++at) {
        const auto d = decode(mask, at);
        const auto e = extent(mask, at);
        ASSERT_EQ(d.has_value(), e.has_value()) << "round " << round << " cut " << cut << " at " << at;
        // Both are empty here, as the assertion above has just shown; below this line both can be
        // dereferenced.
        if (!d) continue;
        ++good;
        ASSERT_EQ(d->type, e->type);
        ASSERT_EQ(d->size, e->size);
        ASSERT_EQ(d->is_object(), e->is_object());
        if (d->is_object()) {
          ASSERT_EQ(name(mask, *d), e->name(mask));
        }
        if (d->type == RecordType::colour) {
          ASSERT_EQ(d->attribute, e->attribute);
        }
      }
    }
  }
  EXPECT_GT(good, 10000);  // the bytes make good records often enough to compare them
}

}  // namespace
}  // namespace forms::mask
