// Build-time generator of the adapter's ROM font: reads a console font (PSF 1 or 2, plain
// or gzip-compressed) of 256 glyphs of 8 x 16 pixels in code page 437 order and writes
// them as a C++ table.
//
//   ordalis_fontgen FONT.psf.gz OUT.cpp
//
// The font's own Unicode table must name, for every code, the character that code page
// 437 puts there (the pictures of 0x00-0x1F and 0x7F included; code 0 must be blank), so
// that a font in another order stops the build instead of showing wrong letters.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/cp437.h"

namespace {

constexpr std::size_t glyph_count = 256;
constexpr std::size_t glyph_height = 16;

std::optional<std::vector<std::uint8_t>> read_gz(const char* path) {
  gzFile f = gzopen(path, "rb");
  if (!f) return std::nullopt;
  std::vector<std::uint8_t> out;
  std::array<std::uint8_t, 8192> buf{};
  for (;;) {
    const int n = gzread(f, buf.data(), static_cast<unsigned>(buf.size()));
    if (n < 0) {
      gzclose(f);
      return std::nullopt;
    }
    if (n == 0) break;
    out.insert(out.end(), buf.begin(), buf.begin() + n);
  }
  gzclose(f);
  return out;
}

std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
         static_cast<std::uint32_t>(d[at + 2]) << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

struct Font {
  std::size_t glyphs_at = 0;
  std::size_t table_at = 0;  // 0: no Unicode table
  bool utf8_table = false;   // PSF 2 keeps UTF-8, PSF 1 UCS-2
  std::size_t count = 0;
  std::size_t bytes_per_glyph = 0;
  std::size_t height = 0;
  std::size_t width = 0;
};

std::optional<Font> parse_header(const std::vector<std::uint8_t>& d, std::string& why) {
  Font f;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    f.glyphs_at = 4;
    f.count = (d[2] & 0x01) ? 512 : 256;
    f.height = f.bytes_per_glyph = d[3];
    f.width = 8;
    if (d[2] & 0x02) f.table_at = f.glyphs_at + f.count * f.bytes_per_glyph;
  } else if (d.size() >= 32 && le32(d, 0) == 0x864AB572u) {
    f.glyphs_at = le32(d, 8);
    f.count = le32(d, 16);
    f.bytes_per_glyph = le32(d, 20);
    f.height = le32(d, 24);
    f.width = le32(d, 28);
    if (le32(d, 12) & 0x01) f.table_at = f.glyphs_at + f.count * f.bytes_per_glyph;
    f.utf8_table = true;
  } else {
    why = "not a PSF console font";
    return std::nullopt;
  }
  if (f.count < glyph_count || f.height != glyph_height || f.width != 8 || f.bytes_per_glyph != glyph_height) {
    why = "not a font of 256 glyphs of 8 x 16 pixels";
    return std::nullopt;
  }
  if (f.glyphs_at + glyph_count * glyph_height > d.size()) {
    why = "font file too short";
    return std::nullopt;
  }
  if (f.table_at == 0 || f.table_at > d.size()) {
    why = "the font has no Unicode table to check its order against";
    return std::nullopt;
  }
  return f;
}

// The code points the font's table gives for each glyph (sequences left out).
std::optional<std::vector<std::vector<char32_t>>> unicode_table(const std::vector<std::uint8_t>& d, const Font& f) {
  std::vector<std::vector<char32_t>> table(f.count);
  std::size_t at = f.table_at;
  for (std::size_t g = 0; g < f.count; ++g) {
    bool in_sequence = false;
    for (;;) {
      if (f.utf8_table) {
        if (at >= d.size()) return std::nullopt;
        const std::uint8_t b = d[at];
        if (b == 0xFF) {
          ++at;
          break;
        }
        if (b == 0xFE) {
          in_sequence = true;
          ++at;
          continue;
        }
        const std::string_view rest(reinterpret_cast<const char*>(d.data() + at), d.size() - at);
        const auto dec = platform::runtime::cp437::decode_utf8(rest);
        if (!dec) return std::nullopt;
        if (!in_sequence) table[g].push_back(dec->cp);
        at += dec->used;
      } else {
        if (at + 2 > d.size()) return std::nullopt;
        const auto u = static_cast<char32_t>(d[at] | d[at + 1] << 8);
        at += 2;
        if (u == 0xFFFF) break;
        if (u == 0xFFFE) {
          in_sequence = true;
          continue;
        }
        if (!in_sequence) table[g].push_back(u);
      }
    }
  }
  return table;
}

bool blank(const std::vector<std::uint8_t>& d, std::size_t at) {
  for (std::size_t i = 0; i < glyph_height; ++i)
    if (d[at + i] != 0) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ordalis_fontgen FONT OUT.cpp\n");
    return 2;
  }
  const char* font_path = argv[1];
  const auto data = read_gz(font_path);
  if (!data) {
    std::fprintf(stderr, "%s: cannot be read\n", font_path);
    return 1;
  }
  std::string why;
  const auto font = parse_header(*data, why);
  if (!font) {
    std::fprintf(stderr, "%s: %s\n", font_path, why.c_str());
    return 1;
  }
  const auto table = unicode_table(*data, *font);
  if (!table) {
    std::fprintf(stderr, "%s: damaged Unicode table\n", font_path);
    return 1;
  }
  int wrong = 0;
  for (std::size_t code = 0; code < glyph_count; ++code) {
    const std::size_t at = font->glyphs_at + code * glyph_height;
    // Code 0 shows as a blank; the font must agree.
    const bool ok = code == 0 ? blank(*data, at) : [&] {
      const char32_t want = platform::runtime::cp437::to_unicode(static_cast<std::uint8_t>(code));
      for (char32_t cp : (*table)[code])
        if (cp == want) return true;
      return false;
    }();
    if (!ok) {
      std::fprintf(stderr, "%s: glyph %02zXh is not the code page 437 character U+%04X\n", font_path, code,
                   static_cast<unsigned>(platform::runtime::cp437::to_unicode(static_cast<std::uint8_t>(code))));
      ++wrong;
    }
  }
  if (wrong) return 1;

  std::ofstream out(argv[2], std::ios::trunc);
  out << "// Generated by ordalis_fontgen from " << font_path << "; do not edit.\n"
      << "#include \"platform/pc/vga/rom_font.h\"\n\n"
      << "namespace platform::pc::vga {\n\n"
      << "const std::array<std::uint8_t, rom_font_bytes> rom_font_8x16 = {{\n";
  char line[128];
  for (std::size_t code = 0; code < glyph_count; ++code) {
    const std::uint8_t* g = data->data() + font->glyphs_at + code * glyph_height;
    out << "   ";
    for (std::size_t i = 0; i < glyph_height; ++i) {
      std::snprintf(line, sizeof line, " 0x%02X,", g[i]);
      out << line;
    }
    std::snprintf(line, sizeof line, "  // %02zX\n", code);
    out << line;
  }
  out << "}};\n\n}  // namespace platform::pc::vga\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
