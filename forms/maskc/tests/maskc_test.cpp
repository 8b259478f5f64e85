/*
 * Checks the mask compiler in both directions: source text to bytes or error messages, and bytes
 * back to source through listing and quoted. One sample source and its hand-written bytes are
 * shared by the exact-bytes test and the listing tests, so the two have to change together. The
 * remaining tests use small inputs of their own, either through compile, which returns masks and
 * errors side by side, or through the fixture helpers, which hand over the bytes directly.
 */
#include "forms/maskc/maskc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace forms::maskc {
namespace {

// The iterator pair converts char by char, so 0xe1 becomes 225 even where char is signed, and zero
// bytes are copied like the rest.
std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

// One of every record, with the bytes written out by hand from the record layouts.
constexpr std::string_view every_record = R"(
# a comment line
mask probe size 167          # the size is checked
header height 10 width 44 flags 0x4f attribute 0x1f frame single
colour 0x1e
box 1,2 height 3 width 40 frame double flags 0xc1
text 2,4 "Größe ↔" + "─"*3
entry 3,5 "F010" 4 "ab"
entry 4,5 "#TAB" "TAB"
numeric 5,6 "F020" 2 flags 0x10
decimal 6,7 "F030" 5+2 flags 0x40
decimal 6,20 "F040" 2+1 sep "." flags 0x01 "-1.5"
choice 7,8 "F050" radio "J"
choice 7,12 "F060" check "N"
button 8,3 "#ESC" " ESC " state 1
button 8,9 "=" "   =   "
raw 0x46 0x70
end
)";

// The literal is split where a hex escape meets a character that is itself a hex digit: \xe1
// directly before e would read as one longer escape. The length 167 is spelled out because the
// data holds zero bytes, and a string_view made from the pointer alone would end at the first.
// Name and text lengths are stored less one (10 characters give 0x09), field widths and button
// label lengths as they are.
const std::vector<std::uint8_t> every_record_bytes =
    bytes(std::string_view("\x0a\x2c\x4f\x1f\xda\xbf\xc0\xd9\xc4\xc4\xb3\xb3"       // header
                           "F\x1e"                                                  // colour
                           "B\x01\x02\x03\x28\xc9\xbb\xc8\xbc\xcd\xcd\xba\xba\xc1"  // box
                           "0\x02\x04\x09Gr\x94\xe1"
                           "e \x1d\xc4\xc4\xc4"  // text
                           "1\x03\x05\x03"
                           "F010\x04"
                           "ab  "                      // entry
                           "1\x04\x05\x03#TAB\x03TAB"  // entry, length from value
                           "2\x05\x06\x03"
                           "F020\x02 0\x10"  // numeric, zero
                           "3\x06\x07\x03"
                           "F030,\x05\x02    0,00\x40"  // decimal, zero
                           "3\x06\x14\x03"
                           "F040.\x02\x01-1.5\x01"  // decimal with value
                           "9\x07\x08\x03"
                           "F050\x01J"  // radio button
                           "9\x07\x0c\x03"
                           "F060\x00N"                       // check box
                           "T\x08\x03\x03#ESC\x05 ESC \x01"  // button
                           "T\x08\x09\x00=\x07   =   \x00"   // button, state 0
                           "F\x70"                           // raw bytes
                           " ",
                           167));

TEST(MaskCompiler, EveryRecordTypeGivesItsExactBytes) {
  const auto c = compile(every_record, "probe.mask");
  ASSERT_TRUE(c.ok()) << c.error_text();
  // ASSERT rather than EXPECT, because the lines below index masks[0].
  ASSERT_EQ(c.masks.size(), 1u);
  EXPECT_EQ(c.masks[0].name, "probe");
  EXPECT_EQ(c.masks[0].declared_size, 167u);
  EXPECT_EQ(c.masks[0].bytes, every_record_bytes);
  // The bytes are a sound mask for the engine's decoder: walk them to the end record.
  std::size_t offset = mask::first_record, records = 0;
  // The walk ends at the end record or at the first record decode rejects; the two totals below
  // expose a stop further up.
  for (auto r = mask::decode(c.masks[0].bytes, offset); r && r->type != mask::RecordType::end;
       r = mask::decode(c.masks[0].bytes, offset)) {
    offset += r->size;
    ++records;
  }
  // The raw line counts as well: its bytes 0x46 0x70 have the layout of a colour record, so the
  // decoder takes them as one.
  EXPECT_EQ(records, 13u);
  // 12 header bytes and 154 bytes of records put the one-byte end record at offset 166, the last
  // of the 167.
  EXPECT_EQ(offset, 166u);
}

TEST(MaskCompiler, TextsTakeGlyphsEscapesAndRepetition) {
  struct Case {
    std::string_view text;
    std::string_view cp437;
  };
  // The sources are raw strings, so their backslashes reach the mask compiler untouched.
  // Repetition binds tighter than joining: "a" + "b"*2 + "c" gives abbc, not ababc.
  const Case cases[] = {
      {R"(" ↔ ")", " \x1d "},
      {R"(" \x1D ")", " \x1d "},
      {R"("\"\\")", "\"\\"},
      {R"('"P" \'p\'')", "\"P\" 'p'"},
      {R"("äöüÄÖÜß")", "\x84\x94\x81\x8e\x99\x9a\xe1"},
      {R"("█"*2 + "▀▄")", "\xdb\xdb\xdf\xdc"},
      {R"("a" + "b"*2 + "c")", "abbc"},
      {R"("ab"*3)", "ababab"},
      {R"("÷√")", "\xf6\xfb"},
  };
  for (const auto& c : cases) {
    const auto got = compile_or_die("header height 1 width 80\ntext 1,1 " + std::string(c.text) + "\nend\n");
    // The text starts at 16, after the 12-byte header and the record's type, row, column and
    // length bytes; the last byte dropped is the end record.
    EXPECT_EQ(std::string(got.begin() + 16, got.end() - 1), c.cp437) << c.text;
  }
}

TEST(MaskCompiler, FixturesNeedNoMaskLineAndFillABuffer) {
  const auto buffer = mask_buffer_or_die(R"(
    header height 5 width 20 flags 0x40 attribute 0x1f
    text 2,3 "Name:"
    end)");
  EXPECT_EQ(buffer[0], 5);
  EXPECT_EQ(buffer[4], ' ');  // blank frame by default
  // Row 2, column 3 and length 5 less one, then the five characters: 9 bytes at offsets 12 to 20,
  // which puts the end record at 21.
  EXPECT_EQ(std::string(buffer.begin() + 12, buffer.begin() + 21), std::string("0\x02\x03\x04Name:", 9));
  EXPECT_EQ(buffer[21], ' ');
  // Past the end record the buffer is filled up with blanks, checked here on its last byte.
  EXPECT_EQ(buffer.back(), ' ');
}

TEST(MaskCompiler, ErrorsNameFileLineAndReason) {
  struct Case {
    std::string source;
    std::string_view message;
  };
  // One character over the limit of 256; likewise the text below is one over 80.
  const std::string long_name(257, 'n');
  const std::string long_text(81, 't');
  // Lines count from 1. A missing end record is reported at the mask line, a wrong size only at
  // the end line, where the total is known: 12 header bytes, 2 for the colour and 1 for the end
  // make 15, not 20.
  const std::vector<Case> cases = {
      {"mask m\nheader height 1 width 80\nlabel 1,1 \"x\"\nend", "m.mask:3: unknown record 'label'"},
      {"mask m\nheader height 1 width 80\ncolour 0x1g\nend", "m.mask:3: bad number '0x1g' for attribute"},
      {"mask m\nheader height 1 width 80\ncolour 256\nend", "m.mask:3: attribute 256 out of range 0..255"},
      {"mask m\nheader height 26 width 80\nend", "m.mask:2: height 26 out of range 1..25"},
      {"mask m\nheader height 1 width 80\ntext 1,1 \"" + long_text + "\"\nend",
       "m.mask:3: text too long (81 characters, at most 80)"},
      {"mask m\nheader height 1 width 80\nentry 1,1 \"" + long_name + "\" 1\nend",
       "m.mask:3: name too long (257 characters, at most 256)"},
      {"mask m\nheader height 1 width 80\nentry 1,1 \"F010\" 2 \"abc\"\nend",
       "m.mask:3: text too long: value of 3 characters for a field of 2"},
      {"mask abcdefghijklm\nheader height 1 width 80\nend", "m.mask:1: mask name too long (13 characters, at most 12)"},
      {"mask m size 20\nheader height 1 width 80\ncolour 7\nend",
       "m.mask:4: mask 'm' is 15 bytes long, declared size 20"},
      {"mask m\nheader height 1 width 80\ntext 1,1 \"€\"\nend",
       "m.mask:3: character U+20AC '€' has no code in code page 437"},
      {"mask m\nheader height 1 width 80\ntext 1,1 \"\xff\"\nend", "m.mask:3: malformed UTF-8 in text"},
      {"mask m\nheader height 1 width 80\ntext 1;1 \"x\"\nend", "m.mask:3: bad position '1;1' (row,column expected)"},
      {"mask m\nheader height 1 width 80\ntext 1,1 \"x\nend", "m.mask:3: text without closing quote"},
      {"colour 7", "m.mask:1: record outside a mask"},
      {"mask m\nheader height 1 width 80\ncolour 7\n", "m.mask:1: mask 'm' has no end record"},
      {"mask m\ncolour 7\nend", "m.mask:2: header expected before the first record"},
      {"mask m\nheader height 1 width 80\ndecimal 1,1 \"F\" 19+2\nend", "m.mask:3: digits '19+2' out of range"},
      {"mask m\nheader height 1 width 80\nnumeric 1,1 \"F\" 2 \"123\"\nend",
       "m.mask:3: value of 3 characters for a field that stores 2"},
      {"mask m\nheader height 1 width 80\nchoice 1,1 \"F\" radio \"JA\"\nend", "m.mask:3: choice item needs its state"},
      {"mask m\nheader height 1 width 80\nbox 1,1 height 3 frame double\nend", "m.mask:3: box needs height and width"},
      {"mask m\nheader height 1 width 80\nbox 1,1 height 3 width 4 frame \"abc\"\nend",
       "m.mask:3: frame needs 8 characters, found 3"},
      {"mask m\nheader height 1 width 80\nend extra\n", "m.mask:3: unexpected 'extra'"},
      {"mask m\nheader height 1 width 80\nend\nmask m\nheader height 1 width 80\nend",
       "m.mask:4: mask 'm' defined twice (first at line 1)"},
  };
  for (const auto& c : cases) {
    const auto result = compile(c.source, "m.mask");
    ASSERT_FALSE(result.ok()) << c.source;
    // Searched as a substring, so a source may draw further errors without failing its case.
    EXPECT_NE(result.error_text().find(c.message), std::string::npos) << "source:\n"
                                                                      << c.source << "\nerrors:\n"
                                                                      << result.error_text();
  }
}

TEST(MaskCompiler, GoesOnAfterABadLineAndReportsEveryOne) {
  const auto c = compile(
      "mask a size 99\nheader height 1 width 80\ncolour x\ntext 1,1 \"€\"\nend\n"
      "mask b\nheader height 1 width 80\ncolour 7\nend\n",
      "two.mask");
  // The exact count matters: mask a also declares size 99, which it cannot reach, and a third
  // error for that would fail here.
  ASSERT_EQ(c.errors.size(), 2u) << c.error_text();
  EXPECT_EQ(c.errors[0].line, 3);
  EXPECT_EQ(c.errors[1].line, 4);
  // The broken mask draws no size complaint of its own; the next mask is compiled.
  ASSERT_EQ(c.masks.size(), 2u);
  // The broken mask keeps its place in the list, so b is at index 1, with 12 + 2 + 1 bytes.
  EXPECT_EQ(c.masks[1].bytes.size(), 15u);
}

// A declared size is optional by default, as mask b in the test above shows; require_size turns
// its absence into an error at the mask line.
TEST(MaskCompiler, GeneratorOptionAsksForADeclaredSize) {
  Options o;
  o.require_size = true;
  const auto c = compile("mask a\nheader height 1 width 80\nend\n", "a.mask", o);
  EXPECT_NE(c.error_text().find("a.mask:1: mask 'a' declares no size"), std::string::npos) << c.error_text();
}

TEST(MaskListing, CompilesBackToTheSameBytes) {
  const auto listed = listing(every_record_bytes, "probe");
  const auto again = compile(listed, "listing");
  ASSERT_TRUE(again.ok()) << again.error_text() << listed;
  ASSERT_EQ(again.masks.size(), 1u);
  // Bytes are compared, not source text, because the listing may word a record differently from
  // the sample.
  EXPECT_EQ(again.masks[0].bytes, every_record_bytes) << listed;
  // The joined pieces come back as one text with the three line glyphs written out. The literal is
  // broken before the e so that \x9f does not absorb it.
  EXPECT_NE(listed.find("text 2,4 \"Gr\xc3\xb6\xc3\x9f"
                        "e \xe2\x86\x94\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\""),
            std::string::npos)
      << listed;
}

TEST(MaskListing, CorruptMasksAreListedUpToTheBadRecord) {
  // Every truncation of a sound mask, and an unknown type byte in the middle.
  for (std::size_t n = 0; n < every_record_bytes.size(); ++n) {
    // A view of the first n bytes. The full length is not tried, so each cut lacks at least the
    // end record.
    const auto cut = std::span(every_record_bytes).first(n);
    const auto listed = listing(cut, "cut");
    if (n < mask::header_size) {
      EXPECT_NE(listed.find("shorter than the 12-byte header"), std::string::npos) << n;
    } else {
      // Either notice will do, since a cut can fall between two records (n = 14, after the colour)
      // or inside one (n = 13).
      EXPECT_TRUE(listed.find("# bad record at offset") != std::string::npos ||
                  listed.find("# no end record") != std::string::npos)
          << n << "\n"
          << listed;
    }
  }
  // Works on a copy, as the sample is const and shared between tests.
  auto broken = every_record_bytes;
  broken[14] = 'X';  // the box record
  const auto listed = listing(broken, "broken");
  EXPECT_NE(listed.find("colour 0x1e"), std::string::npos) << listed;
  // Offset 14 is the 12-byte header plus the 2-byte colour record; 0x58 is the code of X.
  EXPECT_NE(listed.find("# bad record at offset 14: unknown type byte 0x58"), std::string::npos) << listed;
  // From the bad record on, the bytes are listed raw, beginning with the type byte itself, so
  // nothing of the mask is lost from view.
  EXPECT_NE(listed.find("raw 0x58 0x01 0x02"), std::string::npos) << listed;
}

TEST(MaskListing, QuotedTextsReadBack) {
  struct Case {
    std::string_view cp437;
    std::string_view source;
  };
  // A text holding only double quotes is put in single ones; with both kinds present, double
  // quotes delimit and the inner ones are escaped. Ten equal glyphs become a repetition. The
  // length 7 keeps the zero byte and the 0xff after it in the input.
  const Case cases[] = {
      {"", R"("")"},
      {std::string_view("a\"b\\c\x00\xff", 7), R"('a"b\\c\x00\xff')"},
      {"\"P\" ist 'p'", R"("\"P\" ist 'p'")"},
      {"\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4", R"("─"*10)"},
      {" \x1d ", "\" \xe2\x86\x94 \""},
  };
  for (const auto& c : cases) EXPECT_EQ(quoted(c.cp437), c.source);
}

TEST(MaskCompilerDeathTest, CompileOrDieStopsOnABadFixture) {
  EXPECT_DEATH((void)compile_or_die("header height 1 width 80\nlabel 1,1 \"x\"\nend\n"),
               "<fixture>:2: unknown record 'label'");
}

}  // namespace
}  // namespace forms::maskc
