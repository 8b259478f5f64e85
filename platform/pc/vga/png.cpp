/*
 * Converts between pictures of palette numbers and PNG data through libpng's simplified interface.
 * Both writers share the same image header and colour table, so bytes in memory and a file come
 * from the same settings. Reading goes through plain RGB and maps every pixel back to its palette
 * number, which makes it independent of how the PNG stores its colours.
 */
#include "platform/pc/vga/png.h"

#include <png.h>

#include <cstring>

namespace platform::pc::vga {

namespace {

// libpng's simplified interface takes one colour number a byte and stores a palette PNG
// with as few bits a pixel as the 16 entries need.
png_image colormap_image() {
  png_image image;
  // The simplified interface expects a zeroed structure with only the version and the image's
  // properties filled in.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = frame_width;
  image.height = frame_height;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(video::palette.size());
  return image;
}

std::array<std::uint8_t, 16 * 3> colormap() {
  std::array<std::uint8_t, 16 * 3> map{};
  for (std::size_t i = 0; i < video::palette.size(); ++i) {
    // Entries are packed as R, G, B to match PNG_FORMAT_RGB_COLORMAP: colour 2 takes bytes 6 to 8.
    map[i * 3] = video::palette[i].r;
    map[i * 3 + 1] = video::palette[i].g;
    map[i * 3 + 2] = video::palette[i].b;
  }
  return map;
}

}  // namespace

std::optional<std::uint8_t> palette_index(video::Rgb colour) {
  // Only an exact match counts, and the lowest number wins if two entries are equal.
  for (std::size_t i = 0; i < video::palette.size(); ++i)
    if (video::palette[i] == colour) return static_cast<std::uint8_t>(i);
  return std::nullopt;
}

std::vector<std::uint8_t> encode_png(const Picture& picture) {
  png_image image = colormap_image();
  const auto map = colormap();
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed; the second call does the writing.
  // Either failure gives an empty vector.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels.data(), frame_width, map.data())) return {};
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, picture.pixels.data(), frame_width, map.data()))
    return {};
  out.resize(size);
  return out;
}

bool write_png(const Picture& picture, const std::filesystem::path& path, std::string& error) {
  png_image image = colormap_image();
  const auto map = colormap();
  if (!png_image_write_to_file(&image, path.c_str(), 0, picture.pixels.data(), frame_width, map.data())) {
    error = "Bild " + path.string() + " kann nicht geschrieben werden: " + image.message;
    return false;
  }
  return true;
}

std::optional<Picture> read_png(const std::filesystem::path& path, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = "Bild " + path.string() + " kann nicht gelesen werden: " + image.message;
    return std::nullopt;
  }
  if (image.width != frame_width || image.height != frame_height) {
    // The read has begun but will not be finished, so libpng's state must be released here.
    png_image_free(&image);
    error = "Bild " + path.string() + " ist nicht 720 × 400 Punkte groß.";
    return std::nullopt;
  }
  // The format must be set before PNG_IMAGE_SIZE, which derives 3 bytes a pixel from it.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    error = "Bild " + path.string() + " ist beschädigt: " + image.message;
    return std::nullopt;
  }
  std::optional<Picture> picture{std::in_place};
  for (std::size_t i = 0; i < picture->pixels.size(); ++i) {
    const auto index = palette_index({rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]});
    if (!index) {
      error = "Bild " + path.string() + " hat Farben außerhalb der VGA-Palette.";
      return std::nullopt;
    }
    picture->pixels[i] = *index;
  }
  return picture;
}

}  // namespace platform::pc::vga
