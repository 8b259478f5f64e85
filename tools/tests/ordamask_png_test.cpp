// ordamask's pictures: a drawn mask and a screen image as 720 x 400 VGA PNGs.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/pc/vga/picture_text.h"
#include "platform/pc/vga/png.h"
#include "platform/testing/test_files.h"
#include "tools/ordamask/ordamask.h"

namespace ordamask {
namespace {

// Runs the command in this process and returns its exit code. Standard output is dropped, since
// the pictures go to files, and err_text is overwritten on every call.
int ordamask(std::vector<std::string_view> args, std::string& err_text) {
  std::ostringstream out, err;
  const int code = run(args, out, err);
  err_text = err.str();
  return code;
}

TEST(OrdamaskPng, RenderWritesThePictureOfTheMask) {
  platform::testing::TempDir dir;
  const std::string file = (dir / "ordalis.png").string();
  std::string err;
  ASSERT_EQ(ordamask({"render", "ordalis", "--png", file}, err), exit_ok) << err;
  std::string error;
  const auto picture = platform::pc::vga::read_png(file, error);
  ASSERT_TRUE(picture) << error;
  // Turns the pixels back into UTF-8 text by means of the character generator, so the test needs
  // no stored picture to compare with.
  const std::string text = platform::pc::vga::picture_text(*picture, platform::pc::CharacterGenerator{});
  EXPECT_NE(text.find("TANNHOLM DATEN"), std::string::npos) << text;
  EXPECT_NE(text.find("Straße:"), std::string::npos) << text;
}

TEST(OrdamaskPng, AScreenImageBecomesAPicture) {
  platform::testing::TempDir dir;
  // 80 columns by 25 rows with two bytes a cell, the character first and then its attribute, make
  // 4000 bytes.
  std::string image(4000, '\0');
  for (std::size_t i = 0; i < image.size(); i += 2) {
    image[i] = ' ';
    image[i + 1] = 0x1F;
  }
  const std::string hello = "Vertrag Nr. 7";
  // Cell 80 * 2 + 4 is the third row, fifth column, and its character is at byte 328. The expected
  // text therefore begins with two empty lines and four blanks: 2 + 4 + 13 + 1 = 20 characters.
  for (std::size_t i = 0; i < hello.size(); ++i) image[(80 * 2 + 4 + i) * 2] = hello[i];
  platform::testing::write_file(dir / "screen.bin", image);
  std::string err;
  ASSERT_EQ(ordamask({"png", (dir / "screen.bin").string(), (dir / "screen.png").string()}, err), exit_ok) << err;
  std::string error;
  const auto picture = platform::pc::vga::read_png(dir / "screen.png", error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(platform::pc::vga::picture_text(*picture, platform::pc::CharacterGenerator{}).substr(0, 20),
            "\n\n    Vertrag Nr. 7\n");
  // The corner cell is blank, so its pixel has the background colour, the high half of attribute
  // 0x1F.
  EXPECT_EQ(picture->at(0, 0), 0x01);

  platform::testing::write_file(dir / "short.bin", image.substr(0, 3999));
  EXPECT_EQ(ordamask({"png", (dir / "short.bin").string(), (dir / "x.png").string()}, err), exit_failed);
  EXPECT_NE(err.find("not a screen image of 4000 bytes"), std::string::npos) << err;
  // The folder "no" does not exist, which is a failed run. The missing output name below is a
  // usage error with its own exit code.
  EXPECT_EQ(ordamask({"render", "ordalis", "--png", (dir / "no" / "x.png").string()}, err), exit_failed);
  EXPECT_EQ(ordamask({"png", (dir / "screen.bin").string()}, err), exit_usage);
}

}  // namespace
}  // namespace ordamask
