// The screens and the printed page that a run of ORDALIS shows for a script of steps, on
// the headless machine's VGA variant: what the browser test compares the page's canvas
// and the downloaded PDF with.
//
//   browser_reference_run STEPS BIN_DIR OUT_DIR
//
// STEPS has one step a line: "key NAME" (Tab, Enter, Escape, F1..F12, C-Home, M-x),
// "type TEXT", "click ROW COL" (the left button on a cell, at its top left pixel), "wait
// TEXT" (only the browser waits), "shot NAME" and "print" (F4). For
// each shot OUT_DIR gets NAME-C-T.ppm for every blink phase (C the cursor, T blinking
// text, 1 on, 0 off); for the print, page.txt with the rows pdftotext must find.
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "contract/ordalis.h"
#include "forms/engine/rarevoz.h"
#include "platform/frontends/headless/headless.h"
#include "platform/pc/vga/frame_renderer.h"
#include "platform/testing/pdf_tools.h"
#include "platform/testing/test_files.h"

namespace {

namespace keys = platform::pc::keys;

struct Step {
  std::string verb;
  std::string arg;
};

std::optional<platform::pc::KeyStroke> named_key(const std::string& name) {
  if (name == "Tab") return keys::tab;
  if (name == "Enter") return keys::enter;
  if (name == "Escape") return keys::esc;
  if (name == "C-Home") return keys::ctrl_home;
  if (name == "M-x") return keys::alt('x');
  if (name.size() >= 2 && name[0] == 'F') return keys::f(std::stoi(name.substr(1)));
  return std::nullopt;
}

void write_ppm(const platform::pc::vga::Picture& pic, const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << platform::pc::vga::frame_width << ' ' << platform::pc::vga::frame_height << "\n255\n";
  for (const auto colour : pic.pixels) {
    const auto& rgb = platform::pc::video::palette[colour & 0x0F];
    out.put(static_cast<char>(rgb.r)).put(static_cast<char>(rgb.g)).put(static_cast<char>(rgb.b));
  }
}

platform::pc::LocalTime now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0};
}

// A run of the steps before `end` on a fresh machine in a fresh folder, stopped at the
// wait after them.
struct Run {
  Run(const std::vector<Step>& steps, std::size_t end, const std::filesystem::path& bin)
      : h(options(bin)), engine(h.machine()) {
    contract::register_called_programs(h.machine(), engine);
    h.front_end().idle_budget_cs = 0;
    for (std::size_t i = 0; i < end; ++i) {
      const Step& s = steps[i];
      if (s.verb == "key") h.key(*named_key(s.arg));
      if (s.verb == "type") h.type(s.arg);
      if (s.verb == "print") h.key(keys::f(4));
      if (s.verb == "click") {
        const auto blank = s.arg.find(' ');
        h.click(std::stoi(s.arg.substr(0, blank)), std::stoi(s.arg.substr(blank + 1)));
      }
    }
    h.run([&] { contract::run_ordalis(h.machine(), &engine, {dir / "VERTRAG.DAT", std::nullopt}); });
  }
  static platform::frontends::headless::Options options(const std::filesystem::path& bin) {
    platform::frontends::headless::Options o;
    o.adapter = platform::pc::AdapterKind::vga;
    o.start = now();
    o.module_dir = bin;
    return o;
  }
  platform::testing::TempDir dir;
  platform::frontends::headless::Headless h;
  forms::Rarevoz engine;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: browser_reference_run STEPS BIN_DIR OUT_DIR\n";
    return 2;
  }
  std::vector<Step> steps;
  std::ifstream in(argv[1]);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto blank = line.find(' ');
    steps.push_back({line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank + 1)});
  }
  const std::filesystem::path out = argv[3];
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].verb == "key" && !named_key(steps[i].arg)) {
      std::cerr << "unknown key " << steps[i].arg << "\n";
      return 2;
    }
    if (steps[i].verb == "shot") {
      Run r(steps, i, argv[2]);
      const auto& m = r.h.machine();
      for (const bool cursor : {true, false})
        for (const bool text : {true, false}) {
          auto pic = std::make_unique<platform::pc::vga::Picture>();
          platform::pc::vga::render_frame(m.frame(), *m.video().character_generator(), {cursor, text}, *pic);
          write_ppm(*pic, out / (steps[i].arg + "-" + (cursor ? "1" : "0") + "-" + (text ? "1" : "0") + ".ppm"));
        }
    }
    if (steps[i].verb == "print") {
      Run r(steps, i + 1, argv[2]);
      if (r.h.printer().pages().empty()) {
        std::cerr << "nothing printed\n";
        return 1;
      }
      std::ofstream page(out / "page.txt", std::ios::binary);
      for (const auto& row : platform::testing::expected_text(r.h.printer().pages().back()).rows) page << row << '\n';
    }
  }
  return 0;
}
