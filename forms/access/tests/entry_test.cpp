// User entry, key waits, clicks, hotkeys and the help call, on the headless machine with
// the real engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "forms/access/tests/fixture.h"
#include "platform/pc/input.h"
#include "platform/testing/test_files.h"

namespace forms::access {
namespace {

using platform::frontends::headless::Options;
using platform::pc::KeyStroke;
using testing::mask;
using testing::Program;
using testing::seen_row;
namespace keys = platform::pc::keys;

// Shown at "0101", so mask rows and columns are screen rows and columns.
std::vector<std::uint8_t> form() {
  return mask(R"(
    header height 12 width 40
    entry 1,1 "move" " \x1D "
    entry 2,2 "F010" 10
    entry 3,2 "F020" 10 "zwei"
    choice 4,2 "F030" check "N"
    button 6,2 "#F12" " F12 "    # rows 6-8, columns 2-8
    button 6,12 "#CR" " OK "     # rows 6-8, columns 12-17
    entry 10,2 "#F2" "m"
    entry 11,2 "#ESC" "ESC"
    end
  )");
}

struct Entry : Program {
  explicit Entry(Options o = {}) : Program({{"eingabe", form()}}, std::move(o)) {
    tm.tmstart();
    show(1, "eingabe", "0101");
    tm.field_name = "F010";
  }
  // The codes after one entry on F010.
  std::string entry() {
    tm.tmentry();
    return codes();
  }
  std::string wait() {
    tm.tmwaitkey();
    return codes();
  }
  std::string codes() const {
    return std::string(tm.key_number.view()) + "/" + std::string(tm.end_code.view()) + "/" +
           std::string(tm.event_code.view());
  }
};

TEST(Entry, EnterGivesEndCode200AndTheFieldsValue) {
  Entry e;
  e.h.type("abc").key(keys::enter);
  EXPECT_EQ(e.entry(), "00/200/00");
  EXPECT_EQ(e.tm.value, "abc");
  e.tm.field_name = "F020";
  e.tm.tmgetvalue();
  EXPECT_EQ(e.tm.value, "zwei");
}

TEST(Entry, RegisteredKeysGiveTheirKeyNumbers) {
  struct Case {
    KeyStroke key;
    const char* codes;
  };
  for (const Case& c :
       {Case{keys::esc, "01/000/00"}, Case{keys::up, "02/000/00"}, Case{keys::page_up, "04/000/00"},
        Case{keys::ctrl_page_down, "05/000/00"}, Case{keys::tab, "06/000/00"}, Case{keys::shift_tab, "07/000/00"},
        Case{keys::f(1), "08/000/00"}, Case{keys::f(12), "19/000/00"}, Case{keys::alt('x'), "43/000/00"},
        Case{keys::alt_f(4), "49/000/00"}, Case{keys::alt_f(12), "57/000/00"}}) {
    Entry e;
    e.tm.help.library.blank();
    e.h.type("xy").key(c.key);
    EXPECT_EQ(e.entry(), c.codes) << c.key;
    EXPECT_EQ(e.tm.value, "xy") << c.key;
  }
}

TEST(Entry, AnEngineErrorGivesKey01) {
  Entry e;
  e.tm.field_name = "F999";
  e.h.key(keys::character('x')).key(keys::character('y'));
  EXPECT_EQ(e.entry(), "01/000/00");
  EXPECT_EQ(e.tm.status, "99");
  // The entry's own error ("no such object"), then the field cannot be read either.
  EXPECT_EQ(seen_row(e.h, 25), "RAREVOZ ERROR: 05/F999");
  EXPECT_TRUE(e.h.front_end().script_done());
}

TEST(Entry, KeyWaitReportsCharactersAndEndCodes) {
  struct Case {
    KeyStroke key;
    const char* codes;
  };
  Entry e;
  for (const Case& c : {Case{keys::character('x'), "00/000/00"}, Case{keys::enter, "00/200/00"},
                        Case{keys::ins, "00/002/00"}, Case{keys::home, "00/003/00"}, Case{keys::end, "00/004/00"},
                        Case{keys::del, "00/005/00"}, Case{keys::f(6), "13/000/00"}}) {
    e.h.key(c.key);
    e.tm.value.blank();
    EXPECT_EQ(e.wait(), c.codes) << c.key;
  }
  e.h.key(keys::character('q'));
  e.wait();
  EXPECT_EQ(e.tm.value[0], 'q');
}

TEST(Entry, ATimeOutGivesKeyNumber01WithEventCode02) {
  Entry e;
  e.tm.timeout = "0050";
  const auto t0 = e.h.clock().monotonic_cs();
  EXPECT_EQ(e.entry(), "01/000/02");
  EXPECT_GT(e.h.clock().monotonic_cs() - t0, 50);
}

TEST(Clicks, KeyButtonsGiveTheirKeysWhenReleased) {
  Entry e;
  e.h.press(7, 4).after(40).release(7, 5).key(keys::character('z'));
  EXPECT_EQ(e.entry(), "19/000/00");
  EXPECT_EQ(e.tm.hit_object_name, "#F12");
  // The release was taken while the button was held: the next event is the key.
  EXPECT_EQ(e.wait(), "00/000/00");
  EXPECT_EQ(e.tm.value[0], 'z');

  e.h.click(8, 13);
  EXPECT_EQ(e.entry(), "00/200/00");
  EXPECT_EQ(e.tm.hit_object_name, "#CR");
}

TEST(Clicks, OtherObjectsGiveKey99AndTheReleaseKey98) {
  Entry e;
  e.h.click(3, 6);
  EXPECT_EQ(e.entry(), "99/000/00");
  EXPECT_EQ(e.tm.hit_object_name, "F020");
  EXPECT_EQ(e.tm.entry_index, "04");
  EXPECT_EQ(e.entry(), "98/000/03");
  // Outside every object: blank name.
  e.h.after(40).click(20, 70);
  EXPECT_EQ(e.entry(), "99/000/00");
  EXPECT_TRUE(e.tm.hit_object_name.is_blank());
}

TEST(Clicks, EntryContinuesWhereTheCurrentFieldWasClicked) {
  Entry e;
  e.h.click(2, 7).type("Z").key(keys::enter);
  EXPECT_EQ(e.entry(), "99/000/00");
  EXPECT_EQ(e.tm.hit_object_name, "F010");
  EXPECT_EQ(e.entry(), "98/000/03");  // the program keeps the entry place
  EXPECT_EQ(e.entry(), "00/200/00");
  EXPECT_EQ(e.tm.value, "     Z");
}

TEST(Clicks, ASecondClickWithin30HundredthsIsADoubleClickExceptOnAKeyButton) {
  Entry e;
  e.h.click(3, 3).after(30).click(3, 3).after(31).click(3, 3);
  EXPECT_EQ(e.entry(), "99/000/00");
  EXPECT_EQ(e.entry(), "98/000/03");
  EXPECT_EQ(e.entry(), "99/000/04");
  EXPECT_EQ(e.entry(), "98/000/03");
  EXPECT_EQ(e.entry(), "99/000/00");
  EXPECT_EQ(e.entry(), "98/000/03");

  e.h.after(100).click(7, 3).after(10).click(7, 3);
  EXPECT_EQ(e.entry(), "19/000/00");
  EXPECT_EQ(e.entry(), "19/000/00");
}

TEST(Clicks, DraggingGivesEventCode01) {
  Entry e;
  e.h.press(1, 2).move(2, 5).move(3, 9).release(3, 9);
  EXPECT_EQ(e.wait(), "99/000/00");
  EXPECT_EQ(e.tm.hit_object_name, "move");
  EXPECT_EQ(e.wait(), "99/000/01");
  EXPECT_EQ(e.tm.pointer.view().substr(0, 4), "0205");
  EXPECT_EQ(e.wait(), "99/000/01");
  EXPECT_EQ(e.tm.pointer.view().substr(0, 4), "0309");
  EXPECT_EQ(e.wait(), "98/000/03");
}

TEST(Clicks, AClickTogglesACheckBox) {
  Entry e;
  e.h.click(4, 3).after(40).click(4, 3);
  for (const char* state : {"J", "N"}) {
    e.tm.field_name = "F010";
    EXPECT_EQ(e.entry(), "99/000/00");
    EXPECT_EQ(e.tm.hit_object_name, "F030");
    e.entry();  // the release
    e.tm.field_name = "F030";
    e.tm.tmgetvalue();
    EXPECT_EQ(e.tm.value, state);
  }
}

TEST(Hotkeys, AltLetterChoosesTheButtonFieldWhoseValueIsThatLetter) {
  Entry e;
  e.h.key(keys::alt('m'));
  EXPECT_EQ(e.entry(), "09/000/00");
  EXPECT_EQ(e.tm.hit_object_name, "#F2");
  // "ESC" is more than one letter; no object answers ALT-E.
  e.h.key(keys::alt('e'));
  EXPECT_EQ(e.wait(), "24/000/00");
}

std::filesystem::path stubs(std::string_view kind) { return std::filesystem::path(ORDALIS_TEST_MODULE_STUBS) / kind; }

TEST(Help, F1WithoutALoadableHelpModuleShowsAMessageAndGivesKey08) {
  // No file, a file that is no shared object, a shared object without the entry function.
  for (const char* kind : {"missing", "not-a-module", "no-entry"}) {
    Options o;
    o.module_dir = stubs(kind);
    Entry e(std::move(o));
    e.h.key(keys::f(1)).key(keys::character('x'));
    EXPECT_EQ(e.entry(), "08/000/00") << kind;
    EXPECT_EQ(e.tm.status, "00") << kind;  // the field's value was read after the message
    EXPECT_TRUE(e.h.front_end().script_done()) << kind;
    EXPECT_NE(seen_row(e.h, 25).find("Programm PICTOAID nicht gefunden."), std::string::npos) << kind;
    // The status line is blank again and entry goes on.
    e.h.type("ok").key(keys::enter);
    EXPECT_EQ(e.entry(), "00/200/00") << kind;
    EXPECT_EQ(e.tm.value, "ok") << kind;
  }
}

TEST(Help, F1CallsTheHelpModuleWithTheRequestAndEntryGoesOn) {
  Options o;
  o.module_dir = stubs("answers");
  Entry e(std::move(o));
  e.tm.help.program = "ORDALIS";
  e.h.type("ab").key(keys::f(1)).key(keys::tab);
  EXPECT_EQ(e.entry(), "06/000/00");
  EXPECT_EQ(e.tm.value, "ab");
  // The stub module marks the library name it was called with.
  EXPECT_EQ(e.tm.help.library, "helplib.frm!");
  EXPECT_EQ(e.tm.help.program, "ORDALIS");
  EXPECT_EQ(e.tm.help.mask, "eingabe");
  EXPECT_EQ(e.tm.help.field, "F010");

  e.h.key(keys::f(1)).key(keys::esc);
  EXPECT_EQ(e.wait(), "01/000/00");
  EXPECT_EQ(e.tm.help.library, "helplib.frm!!");
  EXPECT_TRUE(e.tm.help.field.is_blank());
}

// F1 in a folder that lacks a help file copies the program's shipped help in first, as at
// the start (the pair or nothing, never over a file that is there), and then calls the
// help module; with nothing shipped the help module finds the folder as it is.
TEST(Help, F1CopiesTheShippedHelpIntoAFolderThatLacksIt) {
  using platform::testing::read_file;
  using platform::testing::write_file;
  const platform::testing::TempDir shipped;
  write_file(shipped / "helplib.frm", "shipped library");
  write_file(shipped / "helpref.idd", "shipped references");
  struct Case {
    const char* what;
    std::optional<std::string> own_references;  // in the folder before F1
    bool ships;
    std::optional<std::string> library, references;  // after F1; nullopt: absent
  };
  const Case cases[] = {
      {"neither file there", std::nullopt, true, "shipped library", "shipped references"},
      {"references of the user's own", "own references", true, std::nullopt, "own references"},
      {"nothing shipped", std::nullopt, false, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const platform::testing::TempDir folder;
    if (c.own_references) write_file(folder / "helpref.idd", *c.own_references);
    Options o;
    o.module_dir = stubs("answers");
    Entry e(std::move(o));
    e.tm.help.library = (folder / "helplib.frm").string();
    e.tm.help.reference = (folder / "helpref.idd").string();
    if (c.ships) e.tm.shipped_help = shipped.path();
    e.h.key(keys::f(1)).key(keys::tab);
    EXPECT_EQ(e.entry(), "06/000/00") << c.what;
    EXPECT_EQ(e.tm.help.library, (folder / "helplib.frm!").string()) << c.what;  // the stub was called
    const auto content = [&](const char* name) -> std::optional<std::string> {
      if (!std::filesystem::exists(folder / name)) return std::nullopt;
      return read_file(folder / name);
    };
    EXPECT_EQ(content("helplib.frm"), c.library) << c.what;
    EXPECT_EQ(content("helpref.idd"), c.references) << c.what;
  }
}

TEST(Help, ARunThatEndsInsideTheModuleEndsInTheCallerOnceTheModuleHasReturned) {
  Options o;
  o.module_dir = stubs("answers");
  Entry e(std::move(o));
  e.tm.help.library = "warten";  // the stub waits for keys until the run ends
  e.h.key(keys::f(1)).key(keys::character('a'));
  const auto ended = e.h.run([&] { e.tm.tmentry(); });
  ASSERT_TRUE(ended);  // the script ran out while the module waited
  EXPECT_EQ(ended->exit_code, platform::frontends::headless::script_exhausted_exit_code);
  // The table answered nothing after the end (the stub would have marked the block).
  EXPECT_EQ(e.tm.help.library, "warten");
}

TEST(Help, F1WithABlankLibraryIsLeftToTheProgram) {
  Entry e;
  e.tm.help.library.blank();
  e.h.key(keys::f(1));
  EXPECT_EQ(e.entry(), "08/000/00");
  EXPECT_TRUE(e.h.front_end().script_done());
}

}  // namespace
}  // namespace forms::access
