/*
 * Checks the conversion between one-byte codes and Unicode: single codes to a glyph and back,
 * whole UTF-8 texts at run time, and literals converted by the compiler. The static assertions
 * stop the build on a mismatch. One test then compares a compiled text with the run-time result,
 * so both ways must agree.
 */
#include "platform/runtime/cp437.h"

#include <gtest/gtest.h>

namespace platform::runtime::cp437 {
namespace {

TEST(Cp437, EveryCodeHasADistinctGlyphAndMapsBack) {
  // Two codes with one glyph could not both map back to themselves, so the round trip also proves
  // distinctness.
  for (int c = 1; c < 256; ++c) {
    const auto code = static_cast<std::uint8_t>(c);
    const auto back = from_unicode(to_unicode(code));
    ASSERT_TRUE(back.has_value()) << "code " << c;
    EXPECT_EQ(*back, code) << "code " << c;
  }
  EXPECT_EQ(from_unicode(to_unicode(0x00)), std::uint8_t{0x20});  // 0x00 shows as a blank
}

TEST(Cp437, NoGlyphIsAControlCharacter) {
  for (int c = 0; c < 256; ++c) {
    const char32_t u = to_unicode(static_cast<std::uint8_t>(c));
    EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u < 0xA0)) << "code " << c;
  }
}

TEST(Cp437, Utf8RoundTrip) {
  const std::string text = "Müller Büromaschinen: ÄÖÜäöüß ╔═╗ ─ ▀ ↔";
  const std::string bytes = from_utf8(text);
  EXPECT_EQ(bytes.substr(0, 6), std::string("M\x81ller"));
  EXPECT_EQ(to_utf8(bytes), text);
  // The literal is split because a hex escape would take the following b as another digit.
  EXPECT_EQ(from_utf8("a\xFF"
                      "b€"),
            "a?b?");  // malformed byte and a character without a code
}

// Texts in the source are converted while compiling, through the same table as at run time.
static_assert("Ungültige Eingabe!"_cp437 == "Ung\x81ltige Eingabe!");
static_assert("Betrag zu groß ─ √ ↔ ☺"_cp437 == "Betrag zu gro\xE1 \xC4 \xFB \x1D \x01");
static_assert(text<"Löschen"> == "L\x94schen" && code(U'Ü') == '\x9A' && code(U' ') == ' ');
static_assert(""_cp437.empty());

TEST(Cp437, CompiledTextsAreWhatTheRunTimeConversionGives) {
  const std::string_view sample = "ÄÖÜäöüß ╔═╗ ─ ▀ ↔ ½ ± ° · ■"_cp437;
  EXPECT_EQ(sample, from_utf8("ÄÖÜäöüß ╔═╗ ─ ▀ ↔ ½ ± ° · ■"));
}

TEST(Cp437, UpperCaseKnowsTheUmlauts) {
  std::string s = from_utf8("abz äöü ß é 1");
  to_upper(s);
  EXPECT_EQ(to_utf8(s), "ABZ ÄÖÜ ß é 1");
}

}  // namespace
}  // namespace platform::runtime::cp437
