/*
 * Builds masks out of fuzzer data and reduces a mask to the layout of its records. Maker appends a
 * header and up to 24 records to one byte vector, mixing plausible values with arbitrary bytes,
 * and collects the names it wrote so that a caller can address existing objects. shape goes the
 * other way and walks the bytes with mask::decode. Taken before and after a call, its result shows
 * whether the record structure has changed.
 */
#include "forms/engine/fuzz/mask_maker.h"

#include <array>
#include <string_view>

#include "forms/engine/mask.h"

namespace forms::fuzz {

namespace {

// A short list, so that the same name often occurs in several records of one mask.
constexpr std::array<std::string_view, 6> common_names{"F010", "F020", "F030", "#TAB", "#ESC", "move"};
constexpr std::size_t max_mask = mask::buffer_size;

// Good for one mask: make moves out_ away, and the references to the provider must stay valid
// until then.
class Maker {
 public:
  explicit Maker(FuzzedDataProvider& in) : in_(in) {}

  MadeMask make() {
    header();
    const int records = in_.ConsumeIntegralInRange(0, 24);
    for (int i = 0; i < records && out_.bytes.size() < max_mask - 600; ++i) record();
    // About one mask in twenty lacks the closing blank, so that readers also meet the bare end of
    // the bytes.
    if (in_.ConsumeProbability<float>() < 0.95f) out_.bytes.push_back(' ');
    // out_ is a member, so without std::move the vectors would be copied.
    return std::move(out_);
  }

 private:
  std::uint8_t byte() { return in_.ConsumeIntegral<std::uint8_t>(); }
  // Starts at 1 because rows and columns count from 1.
  std::uint8_t small(std::uint8_t hi) { return in_.ConsumeIntegralInRange<std::uint8_t>(1, hi); }
  void put(std::uint8_t b) { out_.bytes.push_back(b); }
  void put(std::string_view s) {
    for (char c : s) put(static_cast<std::uint8_t>(c));
  }

  void header() {
    put(in_.ConsumeBool() ? small(25) : byte());  // height
    put(in_.ConsumeBool() ? small(80) : byte());  // width
    put(byte());                                  // window flags
    put(byte());                                  // window attribute
    const auto& frame = in_.ConsumeBool() ? mask::double_frame : mask::single_frame;
    for (auto b : frame) put(in_.ConsumeProbability<float>() < 0.1f ? byte() : b);
  }

  void name() {
    std::string n;
    if (in_.ConsumeBool()) {
      n = std::string(common_names[in_.ConsumeIntegralInRange<std::size_t>(0, common_names.size() - 1)]);
    } else {
      n = in_.ConsumeRandomLengthString(300);
      // The length is stored less one, so an empty name has no encoding and would wrap to 255.
      if (n.empty()) n = "X";
      if (n.size() > mask::max_name) n.resize(mask::max_name);
    }
    // "F010" has four characters and is stored with the length byte 3.
    put(static_cast<std::uint8_t>(n.size() - 1));
    put(n);
    out_.names.push_back(n);
  }

  // The alphabet must not be empty, or size() - 1 would wrap. About one byte in five is arbitrary
  // instead.
  void text_of(std::size_t n, std::string_view alphabet) {
    for (std::size_t i = 0; i < n; ++i) {
      if (in_.ConsumeProbability<float>() < 0.2f) {
        put(byte());
      } else {
        put(static_cast<std::uint8_t>(alphabet[in_.ConsumeIntegralInRange<std::size_t>(0, alphabet.size() - 1)]));
      }
    }
  }

  void record() {
    const std::size_t start = out_.bytes.size();
    // Choice items have two of the twelve numbers, and 10 and 11 both fall to the random bytes of
    // the default.
    const auto kind = in_.ConsumeIntegralInRange(0, 11);
    switch (kind) {
      case 0: {  // text
        put('0');
        put(small(25));
        put(small(80));
        const auto n = in_.ConsumeIntegralInRange<std::size_t>(1, 100);
        // Stored less one like a name length, so 100 characters give 99; the field records below
        // store their length as it is and may be empty.
        put(static_cast<std::uint8_t>(n - 1));
        text_of(n, "Vertrag Kunde 0123");
        break;
      }
      case 1: {  // entry field
        put('1');
        put(small(25));
        put(small(80));
        name();
        // Half of the fields may use the full range of the length byte; the others stay short
        // enough to fit on a line more often.
        const auto n = in_.ConsumeIntegralInRange<std::size_t>(0, in_.ConsumeBool() ? 255 : 20);
        put(static_cast<std::uint8_t>(n));
        text_of(n, "ab cd  ");
        break;
      }
      case 2: {  // numeric field
        put('2');
        put(small(25));
        put(small(80));
        name();
        const auto n = in_.ConsumeIntegralInRange<std::size_t>(0, in_.ConsumeBool() ? 255 : 19);
        put(static_cast<std::uint8_t>(n));
        text_of(n, "  0123456789-");
        put(byte());
        break;
      }
      case 3: {  // decimal field
        put('3');
        put(small(25));
        put(small(80));
        name();
        put(in_.ConsumeBool() ? ',' : byte());
        const auto i = in_.ConsumeIntegralInRange<std::size_t>(0, in_.ConsumeBool() ? 255 : 19);
        const auto d = in_.ConsumeIntegralInRange<std::size_t>(0, in_.ConsumeBool() ? 255 : 16);
        put(static_cast<std::uint8_t>(i));
        put(static_cast<std::uint8_t>(d));
        text_of(i, "  0123456789-");
        // The content has a comma here even when the separator byte above was drawn at random, so
        // the two can disagree.
        put(',');
        text_of(d, "0123456789");
        put(byte());
        break;
      }
      case 4:
      case 5: {  // choice item
        put('9');
        put(small(25));
        put(small(80));
        name();
        put(in_.ConsumeIntegralInRange<std::uint8_t>(0, 2));
        put(in_.ConsumeBool() ? 'J' : 'N');
        break;
      }
      case 6: {  // key button
        put('T');
        put(small(25));
        put(small(80));
        name();
        const auto n = in_.ConsumeIntegralInRange<std::size_t>(0, 30);
        put(static_cast<std::uint8_t>(n));
        text_of(n, "OK TAB");
        put(byte());
        break;
      }
      case 7:  // colour
        put('F');
        put(byte());
        break;
      case 8: {  // box
        put('B');
        put(small(25));
        put(small(80));
        put(byte());
        put(byte());
        for (auto b : mask::single_frame) put(b);
        put(byte());
        break;
      }
      case 9:  // an unknown type byte
        put(in_.ConsumeBool() ? 'X' : byte());
        break;
      default: {  // random bytes
        const auto n = in_.ConsumeIntegralInRange<std::size_t>(1, 16);
        for (std::size_t k = 0; k < n; ++k) put(byte());
        break;
      }
    }
    // Now and then a record cut short.
    if (in_.ConsumeProbability<float>() < 0.03f && out_.bytes.size() > start + 1) {
      // Keeps at least the type byte and drops at least one byte, which is why the record must be
      // longer than one. The next record then follows directly, so a decoder takes its first bytes
      // for the rest of this one.
      out_.bytes.resize(in_.ConsumeIntegralInRange<std::size_t>(start + 1, out_.bytes.size() - 1));
    }
  }

  FuzzedDataProvider& in_;
  MadeMask out_;
};

}  // namespace

MadeMask make_mask(FuzzedDataProvider& in) { return Maker(in).make(); }

// Starts behind the header and advances by each decoded size. It ends after the end record, which
// is still listed, or at the first bytes that do not decode, so anything behind a broken record
// does not appear in the result.
std::vector<RecordShape> shape(const std::vector<std::uint8_t>& m) {
  std::vector<RecordShape> out;
  std::size_t at = mask::first_record;
  while (auto r = mask::decode(m, at)) {
    out.push_back({at, static_cast<std::uint8_t>(r->type), r->size});
    if (r->type == mask::RecordType::end) break;
    at += r->size;
  }
  return out;
}

}  // namespace forms::fuzz
