// Looks at the ORDALIS window on an X display for the window tests, as a user would:
//
//   window_probe text            the picture read back as 25 lines of text
//   window_probe png FILE        the picture as a PNG (720 x 400, at scale 1)
//   window_probe close           asks the window to close, as its close box does
//
// The picture is taken from the window's pixels and must consist of the VGA palette's
// colours; exit 1 when there is no such window or it shows anything else.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// X.h defines CursorShape as a constant; the video adapter has a type of that name.
#undef CursorShape

#include "platform/frontends/window/frontend.h"
#include "platform/frontends/window/layout.h"
#include "platform/pc/vga/picture_text.h"
#include "platform/pc/vga/png.h"

namespace {

using platform::pc::vga::Picture;

std::optional<Window> find_window(Display* d, Window w) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    const bool found = std::string_view(name) == platform::frontends::window::window_title;
    XFree(name);
    if (found) return w;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return std::nullopt;
  std::optional<Window> hit;
  for (unsigned i = 0; i < count && !hit; ++i) hit = find_window(d, children[i]);
  if (children) XFree(children);
  return hit;
}

bool grab(Display* d, Window w, Picture& out, std::string& error) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a)) {
    error = "no window attributes";
    return false;
  }
  XImage* image =
      XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (!image) {
    error = "the window's pixels cannot be read";
    return false;
  }
  const auto v = platform::frontends::window::viewport(a.width, a.height);
  bool ok = true;
  for (int y = 0; y < platform::pc::vga::frame_height && ok; ++y) {
    for (int x = 0; x < platform::pc::vga::frame_width && ok; ++x) {
      const unsigned long p = XGetPixel(image, v.x + x * v.scale, v.y + y * v.scale);
      const platform::pc::video::Rgb c{static_cast<std::uint8_t>((p >> 16) & 0xFF),
                                       static_cast<std::uint8_t>((p >> 8) & 0xFF), static_cast<std::uint8_t>(p & 0xFF)};
      const auto index = platform::pc::vga::palette_index(c);
      if (!index) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "pixel %d,%d has the colour %06lx, not one of the palette", x, y, p);
        error = buf;
        ok = false;
      } else {
        out.pixels[static_cast<std::size_t>(y * platform::pc::vga::frame_width + x)] = *index;
      }
    }
  }
  XDestroyImage(image);
  return ok;
}

void close_window(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_probe text | png FILE | close\n");
    return 2;
  }
  const std::string_view command = argv[1];
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "window_probe: no X display\n");
    return 1;
  }
  const auto w = find_window(d, DefaultRootWindow(d));
  if (!w) {
    std::fprintf(stderr, "window_probe: no window \"%s\"\n", platform::frontends::window::window_title);
    XCloseDisplay(d);
    return 1;
  }
  int code = 0;
  if (command == "close") {
    close_window(d, *w);
  } else {
    auto picture = std::make_unique<Picture>();
    std::string error;
    if (!grab(d, *w, *picture, error)) {
      std::fprintf(stderr, "window_probe: %s\n", error.c_str());
      code = 1;
    } else if (command == "text") {
      const std::string text = platform::pc::vga::picture_text(*picture, platform::pc::CharacterGenerator{});
      std::fwrite(text.data(), 1, text.size(), stdout);
    } else if (command == "png" && argc == 3) {
      if (!platform::pc::vga::write_png(*picture, argv[2], error)) {
        std::fprintf(stderr, "window_probe: %s\n", error.c_str());
        code = 1;
      }
    } else {
      std::fprintf(stderr, "usage: window_probe text | png FILE | close\n");
      code = 2;
    }
  }
  XCloseDisplay(d);
  return code;
}
