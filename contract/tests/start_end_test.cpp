// The run from the banner to the exit: the title picture, the century in the title
// bars, the end from every screen and the editor, the maker window, the exit code.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "contract/tests/fixture.h"

namespace contract::testing {
namespace {

constexpr std::string_view banner =
    "\r\nT H - O R D A L I S P L A N   Version 1.4\r\nEin Produkt von TANNHOLM DATEN\r\n\r\n\r\n";

bool on_title(OrdalisRun& r) { return r.h.text(24, 29, 24) == "Weiter mit der TAB-Taste"; }
bool on_address_screen(OrdalisRun& r) { return r.h.text(5, 7, 11) == " Anschrift "; }
// The maker window at "0219": its first text at window row 2, column 8.
bool maker_window_at(OrdalisRun& r, int row, int col) {
  return r.h.text(row + 1, col + 7, 22) == "Diese Software ist ein";
}

TEST(Start, BannerThenTitleWhereOnlyTabGoesOn) {
  OrdalisRun r;
  r.h.keys({keys::enter, keys::esc, keys::f(6), keys::alt('x'), keys::alt_f(4), keys::space});
  r.h.click(10, 10).click(24, 40);
  r.run();
  EXPECT_EQ(r.h.machine().console().transcript(), banner);
  EXPECT_TRUE(on_title(r));
  EXPECT_EQ(r.h.text(2, 20, 41), "T H - O R D A L I S P L A N   Version 1.4");
  EXPECT_EQ(r.h.attr(2, 20), 0x1E);

  OrdalisRun t;
  t.h.keys({keys::enter, keys::esc}).click(10, 10).key(keys::tab);
  t.run();
  EXPECT_TRUE(on_address_screen(t));
}

// The title bars show today with the century that belongs to the two-digit year.
TEST(Start, TitleBarsShowTheCenturyOfTheYear) {
  struct Case {
    platform::pc::LocalTime today;
    std::string_view shown;
  };
  const Case cases[] = {
      {{2026, 12, 20}, "20.12.2026"}, {{2000, 1, 1}, "01.01.2000"},  {{2068, 6, 30}, "30.06.2068"},
      {{1999, 3, 5}, "05.03.1999"},   {{1969, 7, 20}, "20.07.1969"},
  };
  for (const Case& c : cases) {
    OrdalisRun address(options_at(c.today));
    address.title();
    address.run();
    EXPECT_EQ(address.h.text(2, 68, 10), c.shown) << "address screen";
    EXPECT_EQ(address.h.attrs(2, 68, 10), "70 70 70 70 70 70 70 70 70 70");

    OrdalisRun data(options_at(c.today));
    data.to_editor().keys({keys::esc, keys::tab});
    data.run();
    EXPECT_EQ(data.h.text(2, 68, 10), c.shown) << "contract data screen";
  }
}

// How to reach each screen and the editor, and the end keys there.
struct Place {
  const char* name;
  std::function<void(OrdalisRun&)> reach;
};

const Place places[] = {
    {"address screen", [](OrdalisRun& r) { r.title().type("Herrn"); }},
    {"position editor", [](OrdalisRun& r) { r.to_editor().type("Halb fertig"); }},
    {"positions list", [](OrdalisRun& r) { r.to_editor().key(keys::esc); }},
    {"contract data screen",
     [](OrdalisRun& r) {
       r.to_editor().keys({keys::esc, keys::tab}).type("K1");
     }},
    {"contract text screen",
     [](OrdalisRun& r) {
       r.to_editor().keys({keys::esc, keys::tab, keys::f(10)});
     }},
};

TEST(End, AltXAndAltF4EndTheRunFromEveryScreenThroughTheMakerWindow) {
  for (const Place& p : places) {
    for (const auto end_key : {keys::alt('x'), keys::alt_f(4)}) {
      SCOPED_TRACE(p.name);
      OrdalisRun shown;
      p.reach(shown);
      shown.h.key(end_key);
      shown.run();
      EXPECT_TRUE(maker_window_at(shown, 2, 19));
      EXPECT_EQ(shown.h.text(6, 30, 14), "TANNHOLM DATEN");  // F010, after the animation
      EXPECT_EQ(shown.h.attrs(6, 30, 14), "1e 1e 1e 1e 1e 1e 1e 1e 1e 1e 1e 1e 1e 1e");
      EXPECT_EQ(shown.h.text(13, 28, 18), "Ab 01.Januar 1995:");  // F020
      EXPECT_TRUE(on_title(shown));                               // the title picture around it

      OrdalisRun ended;
      p.reach(ended);
      ended.h.key(end_key);
      ended.leave_maker_window();
      ended.run();
      EXPECT_TRUE(ended.finished());
      EXPECT_EQ(ended.exit_code, 0);
      // The engine's end gives back the screen found at start: the banner.
      EXPECT_EQ(ended.h.row(2).substr(0, 41), "T H - O R D A L I S P L A N   Version 1.4");
    }
  }
}

TEST(End, TheEndButtonIsAltF4) {
  OrdalisRun r;
  r.title().click(23, 70);  // " ALT-X : Ende " at row 22, column 62
  r.run();
  EXPECT_TRUE(maker_window_at(r, 2, 19));
}

// The replay key comes from the time of day: one hundredth later, the other key replays.
TEST(End, TheTimeOfDayDecidesWhichKeyReplays) {
  auto ends_with = [](int hundredths, platform::pc::KeyStroke k) {
    OrdalisRun r(options_at({2026, 12, 20, 10, 0, 0, hundredths}));
    r.title().key(keys::alt('x')).key(k);
    r.run();
    return r.finished();
  };
  for (const int cs : {0, 1}) {
    const bool tab_ends = ends_with(cs, keys::tab);
    EXPECT_NE(tab_ends, ends_with(cs, keys::esc)) << cs;
    EXPECT_NE(tab_ends, ends_with(cs + 1, keys::tab)) << cs;
  }
  // The replaying key shows the window again, with the texts in place.
  OrdalisRun r;
  const bool tab_ends = ends_with(0, keys::tab);
  r.title().key(keys::alt('x')).key(tab_ends ? keys::esc : keys::tab);
  r.run();
  EXPECT_FALSE(r.finished());
  EXPECT_TRUE(maker_window_at(r, 2, 19));
}

TEST(End, TheMakerWindowCanBeDragged) {
  OrdalisRun r;
  r.title().key(keys::alt('x'));
  r.h.press(2, 21).move(4, 30).move(3, 31).release(3, 31);
  r.run();
  EXPECT_TRUE(maker_window_at(r, 3, 31));
  EXPECT_FALSE(maker_window_at(r, 2, 19));
}

TEST(Start, AFolderWithoutHelpFilesGetsTheShippedPairBeforeTheTitle) {
  platform::testing::TempDir shipped;
  platform::testing::write_file(shipped / "ordahlp.frm", "shipped library");
  platform::testing::write_file(shipped / "ordaref.idd", "shipped references");

  OrdalisRun fresh;
  fresh.shipped_help = shipped.path();
  {
    InDirectory in(fresh.dir.path());
    fresh.run();  // stops at the title picture
  }
  EXPECT_TRUE(on_title(fresh));
  EXPECT_EQ(platform::testing::read_file(fresh.dir / "ordahlp.frm"), "shipped library");
  EXPECT_EQ(platform::testing::read_file(fresh.dir / "ordaref.idd"), "shipped references");

  // A folder with a help file of its own keeps it, and gets no second file beside it.
  OrdalisRun own;
  own.shipped_help = shipped.path();
  platform::testing::write_file(own.dir / "ordaref.idd", "the user's references");
  {
    InDirectory in(own.dir.path());
    own.title();
    own.run();
  }
  EXPECT_TRUE(on_address_screen(own));
  EXPECT_EQ(platform::testing::read_file(own.dir / "ordaref.idd"), "the user's references");
  EXPECT_FALSE(std::filesystem::exists(own.dir / "ordahlp.frm"));
}

// A folder that takes no new file: the start says nothing, F1 says that the help could not
// be copied there and creates no empty files in its place, so the next F1 tries again.
TEST(Start, AHelpCopyThatFailsIsReportedOnF1) {
  const platform::testing::TempDir shipped, handed;
  platform::testing::write_file(shipped / "ordahlp.frm", "shipped library");
  platform::testing::write_file(shipped / "ordaref.idd", "shipped references");
  ASSERT_EQ(::chmod(shipped.path().c_str(), 0755), 0);  // readable by the user below
  for (const char* name : {"ordahlp.frm", "ordaref.idd"}) ASSERT_EQ(::chmod((shipped / name).c_str(), 0644), 0);
  // As root every folder takes files: the run is the unprivileged user's.
  const auto status = platform::testing::as_unprivileged(handed.path(), [&] {
    const auto work = handed / "work";
    std::filesystem::create_directory(work);
    ::chmod(work.c_str(), 0555);
    OrdalisRun r;
    r.shipped_help = shipped.path();
    r.title().key(keys::f(1));
    {
      InDirectory in(work);
      r.run();
    }
    const bool reported = r.h.text(25, 1, 39) == "Dateifehler 37 beim Kopieren der Hilfe ";
    const bool nothing_made = platform::testing::entries(work) == 0;
    return reported && nothing_made ? platform::runtime::file_status::success
                                    : platform::runtime::file_status::permanent_error;
  });
  EXPECT_EQ(status, platform::runtime::file_status::success);
}

// Temporaries of ours that a killed run left beside the settings and the help files are
// removed at the next start: only those whose process is gone, and never the files
// themselves, also where a temporary is a second name of one.
TEST(Start, TemporariesOfAKilledRunAreRemoved) {
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  const std::string gone = std::to_string(dead), alive = std::to_string(::getppid());
  OrdalisRun r;
  platform::testing::write_file(r.dir / "ordahlp.frm", "the help library");
  struct Left {
    std::string name;
    bool stays;
  };
  const Left left[] = {
      {".VERTRAG.DAT.ordalis-" + gone + "-Xy12Zq", false},          // settings never saved
      {".ordahlp.frm.ordalis-" + gone + "-AbC123", false},          // a second name of the library
      {".ordaref.idd.ordalis-" + gone + "-AbC123-journal", false},  // the journal of a new file
      {".ordaref.idd.ordalis-" + alive + "-AbC123", true},          // a save that goes on
      {".VERTRAG.DAT.kopie", true},                                 // not of our naming
  };
  for (const Left& l : left) {
    if (l.name.starts_with(".ordahlp.frm.")) {
      std::filesystem::create_hard_link(r.dir / "ordahlp.frm", r.dir / l.name);
    } else {
      platform::testing::write_file(r.dir / l.name, "left behind");
    }
  }
  {
    InDirectory in(r.dir.path());
    r.run();  // stops at the title picture
  }
  EXPECT_TRUE(on_title(r));
  for (const Left& l : left) EXPECT_EQ(std::filesystem::exists(r.dir / l.name), l.stays) << l.name;
  EXPECT_EQ(platform::testing::read_file(r.dir / "ordahlp.frm"), "the help library");
  EXPECT_EQ(std::filesystem::hard_link_count(r.dir / "ordahlp.frm"), 1U);
}

// Both lines roll into view, the company name first, three passes each with a beep; in
// the terminal the cells roll, on a VGA the glyphs of the codes, which get theirs back.
TEST(End, TheMakerWindowRollsTheCompanyNameAndTheDateLine) {
  for (const auto adapter : {platform::pc::AdapterKind::none, platform::pc::AdapterKind::vga}) {
    SCOPED_TRACE(adapter == platform::pc::AdapterKind::vga ? "VGA" : "terminal");
    platform::frontends::headless::Options o;
    o.adapter = adapter;
    o.mouse = false;  // no pointer over the date line
    OrdalisRun r(o);
    r.title().key(keys::alt('x'));
    struct Frame {
      std::string company, date;  // as the cells hold them (CP437)
    };
    std::vector<Frame> frames;
    r.h.front_end().on_present = [&](const platform::pc::Frame& f, std::int64_t) {
      auto cells = [&](int row, int col, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(f.cells[((row - 1) * 80 + col - 1 + i) * 2]));
        return out;
      };
      frames.push_back({cells(6, 30, 14), cells(13, 28, 18)});
    };
    const int beeps = r.h.front_end().beeps();
    r.run();
    auto rolling = [&](const std::string& line) {
      const char mark = adapter == platform::pc::AdapterKind::vga ? '\x01' : '\xDF';  // a code, or ▀
      return line.find(mark) != std::string::npos;
    };
    std::size_t last_company = 0, first_date = frames.size();
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (rolling(frames[i].company)) last_company = i;
      if (rolling(frames[i].date) && first_date == frames.size()) first_date = i;
    }
    EXPECT_GT(last_company, 0u);
    EXPECT_LT(last_company, first_date);
    EXPECT_LT(first_date, frames.size());
    EXPECT_EQ(r.h.front_end().beeps() - beeps, 6);
    EXPECT_EQ(r.h.text(6, 30, 14), "TANNHOLM DATEN");
    EXPECT_EQ(r.h.text(13, 28, 18), "Ab 01.Januar 1995:");
    if (auto* font = r.h.front_end().character_generator()) {
      const platform::pc::CharacterGenerator rom;
      for (std::uint8_t code = 1; code <= 14; ++code) EXPECT_EQ(font->read_glyph(code), rom.read_glyph(code));
    }
  }
}

TEST(Start, WithoutTheEngineTheRunEndsAfterTheBanner) {
  platform::frontends::headless::Headless h;
  const auto ended = h.run([&] { (void)run_ordalis(h.machine(), nullptr); });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exit_code, 0);
  EXPECT_EQ(h.machine().console().transcript(), std::string(banner) + "RAREVOZ nicht ladbar!\r\n");
}

}  // namespace
}  // namespace contract::testing
