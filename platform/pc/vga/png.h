#pragma once
// A VGA picture as a PNG file: 720 x 400, indexed colour with the 16 colours of the text
// modes, 4 bits a pixel (a screen is a few kilobytes). Reading takes any PNG of that size
// whose colours all lie in the palette, so reference frames can be kept in either form.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/vga/frame_renderer.h"

namespace platform::pc::vga {

// The PNG bytes of the picture.
[[nodiscard]] std::vector<std::uint8_t> encode_png(const Picture& picture);
// Writes the file; false with a German message in `error` when it cannot be written.
[[nodiscard]] bool write_png(const Picture& picture, const std::filesystem::path& path, std::string& error);
// Reads a file written by write_png (or any 720 x 400 PNG in the palette's colours);
// nullopt with a German message in `error` otherwise.
[[nodiscard]] std::optional<Picture> read_png(const std::filesystem::path& path, std::string& error);

// The colour number of an RGB colour of the palette, or nullopt.
[[nodiscard]] std::optional<std::uint8_t> palette_index(video::Rgb colour);

}  // namespace platform::pc::vga
