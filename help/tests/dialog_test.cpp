// The help reference dialog of the developer mode (FDHELP=ON): the names of the three
// levels, storing, replacing and deleting references, previews, the secondary screens.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <vector>

#include "help/tests/fixture.h"

namespace help::testing {
namespace {

using platform::pc::KeyStroke;

// The dialog at "1616": the name fields of the program, mask and field level at rows
// 18-20, column 53; their radio buttons at column 33.
constexpr int first_name_row = 18, name_col = 53, radio_col = 33;

std::string small_help(std::string_view title, std::string_view pos) { return help_window(title, pos); }

// A developer at the caller's field F010 with help masks for every level and
// references on all three levels.
struct Developer : HelpRun {
  explicit Developer(bool all_levels = true, std::filesystem::path modules = built_module_dir())
      : HelpRun({"FDHELP=on"}, {}, std::move(modules)) {
    help_mask("prog", small_help("Programm", "0301"));
    help_mask("maske", small_help("Maske", "0820"));
    help_mask("feld", small_help("Feld", "0305"));
    help_mask("neu", small_help("Neu", "0250"));
    help_mask("ohnepos", small_help("Ohne", ""));
    if (!all_levels) return;
    reference("ORDALIS", "", "", "prog");
    reference("ORDALIS", "kunde", "", "maske");
    reference("ORDALIS", "kunde", "F010", "feld");
    reference("RADEDU", "", "", "prog");  // another program's: never touched
  }
  // The three levels' references in the file.
  [[nodiscard]] std::array<std::optional<std::string>, 3> references() const {
    return {referenced("ORDALIS", "", ""), referenced("ORDALIS", "kunde", ""), referenced("ORDALIS", "kunde", "F010")};
  }
  [[nodiscard]] std::array<std::string, 3> names_seen() const {
    std::array<std::string, 3> n;
    for (int i = 0; i < 3; ++i) {
      n[static_cast<std::size_t>(i)] = h.text(first_name_row + i, name_col, 12);
      while (!n[static_cast<std::size_t>(i)].empty() && n[static_cast<std::size_t>(i)].back() == ' ')
        n[static_cast<std::size_t>(i)].pop_back();
    }
    return n;
  }
  // The level whose radio button is set (1..3), 0 for none.
  [[nodiscard]] int radio_seen() const {
    for (int i = 0; i < 3; ++i)
      if (h.text(first_name_row + i, radio_col, 3) == "(☼)") return i + 1;
    return 0;
  }
  [[nodiscard]] bool dialog_shown() const { return h.text(16, 19, 13) == "Hilfereferenz"; }
  // Into the name field of a level from anywhere: the program level's radio button
  // (page up), down to the level, Enter.
  Developer& to_name(int level) {
    h.key(keys::page_up);
    for (int i = 1; i < level; ++i) h.key(keys::down);
    h.key(keys::enter);
    return *this;
  }
  // The name field emptied and `name` typed, without Enter.
  platform::frontends::headless::Headless& retype(std::string_view name) {
    return h.key(keys::home).key(keys::ctrl_end).type(name);
  }
};

using References = std::array<std::optional<std::string>, 3>;

TEST(Dialog, OpensWithTheNamesOfEveryLevelAndTheFoundLevelChosen) {
  Developer field;
  field.h.key(keys::f(1));
  field.entry();
  EXPECT_TRUE(field.dialog_shown());
  EXPECT_EQ(field.names_seen(), (std::array<std::string, 3>{"prog", "maske", "feld"}));
  EXPECT_EQ(field.radio_seen(), 3);
  EXPECT_EQ(field.h.text(4, 7, 4), "Feld");  // over the help mask found

  Developer mask;
  mask.h.key(keys::f(1));
  mask.wait();  // help without a field
  EXPECT_EQ(mask.names_seen(), (std::array<std::string, 3>{"prog", "maske", "X*X*X*X*X*X*"}));
  EXPECT_EQ(mask.radio_seen(), 2);

  Developer none(false);
  none.h.key(keys::f(1));
  none.entry();
  EXPECT_TRUE(none.dialog_shown());
  EXPECT_EQ(none.names_seen(), (std::array<std::string, 3>{"", "", ""}));
  EXPECT_EQ(none.radio_seen(), 1);
}

TEST(Dialog, EnterStoresReplacesOrDeletesExactlyTheReferenceOfItsLevel) {
  const References all{"prog", "maske", "feld"};
  for (int level = 1; level <= 3; ++level) {
    const auto i = static_cast<std::size_t>(level - 1);
    struct Case {
      const char* what;
      bool present;  // the level has a reference before
      const char* typed;
      std::optional<std::string> after;
    };
    for (const Case& c : {Case{"new", false, "neu", "neu"}, Case{"replaced", true, "neu", "neu"},
                          Case{"deleted", true, "", std::nullopt}}) {
      Developer r(false);
      References before = all;
      if (!c.present) before[i].reset();
      const std::array<std::array<const char*, 3>, 3> keys_of{
          {{"ORDALIS", "", ""}, {"ORDALIS", "kunde", ""}, {"ORDALIS", "kunde", "F010"}}};
      for (std::size_t l = 0; l < 3; ++l)
        if (before[l]) r.reference(keys_of[l][0], keys_of[l][1], keys_of[l][2], *before[l]);
      r.reference("RADEDU", "", "", "prog");
      r.h.key(keys::f(1));
      r.to_name(level).retype(c.typed).key(keys::enter);
      r.entry();
      References expected = before;
      expected[i] = c.after;
      EXPECT_EQ(r.references(), expected) << "level " << level << " " << c.what;
      EXPECT_EQ(r.referenced("RADEDU", "", ""), "prog");
      EXPECT_EQ(r.radio_seen(), level) << "level " << level << " " << c.what;  // back on its radio button
      EXPECT_EQ(r.names_seen()[i], c.typed) << "level " << level << " " << c.what;
    }
  }
}

TEST(Dialog, StoringAnUnchangedNameTouchesNoFile) {
  Developer r;
  const std::string before = platform::testing::read_file(r.reference_path());
  r.h.key(keys::f(1));
  r.to_name(1).h.key(keys::enter);                // "prog" as it was
  r.to_name(2).retype("maske").key(keys::enter);  // typed again, the same
  r.entry();
  EXPECT_EQ(r.radio_seen(), 2);
  EXPECT_EQ(platform::testing::read_file(r.reference_path()), before);
}

TEST(Dialog, ATypedHelpMaskThatIsNotInTheLibraryIsNotStored) {
  Developer r;
  r.h.key(keys::f(1));
  r.to_name(1).retype("fehlt").key(keys::enter);
  r.entry();
  EXPECT_EQ(r.h.text(25, 1, 60), "Maske: 'fehlt' nicht gefunden! Weiter mit der ESC-Taste.    ");
  EXPECT_EQ(r.h.attr(25, 1), 0x4C);
  EXPECT_EQ(r.references(), (References{"prog", "maske", "feld"}));

  // The name field stays current: Enter once more says the same.
  Developer again;
  again.h.key(keys::f(1));
  again.to_name(1).retype("fehlt").key(keys::enter).key(keys::esc).key(keys::enter);
  again.entry();
  EXPECT_EQ(again.h.text(25, 1, 15), "Maske: 'fehlt' ");
  EXPECT_EQ(again.radio_seen(), 1);
}

using Script = std::function<void(platform::frontends::headless::Headless&)>;
Script keys_of(std::initializer_list<KeyStroke> ks) {
  return [k = std::vector<KeyStroke>(ks)](platform::frontends::headless::Headless& h) {
    for (const KeyStroke& key : k) h.key(key);
  };
}
Script click_at(int row, int col) {
  return [=](platform::frontends::headless::Headless& h) { h.click(row, col); };
}

TEST(Dialog, LeavingANameFieldWithoutEnterBringsBackItsSavedName) {
  struct Case {
    const char* how;
    Script leave;
  };
  for (const Case& c :
       {Case{"up", keys_of({keys::up})}, Case{"down", keys_of({keys::down})}, Case{"page up", keys_of({keys::page_up})},
        Case{"page down", keys_of({keys::page_down})}, Case{"a click on a radio button", click_at(20, 34)},
        Case{"a click on another name field", click_at(18, 55)}}) {
    Developer r;
    const std::string before = platform::testing::read_file(r.reference_path());
    r.h.key(keys::f(1));
    r.to_name(2).retype("xyz");
    c.leave(r.h);
    // Back into the field: Enter stores nothing, since the working name is the saved one.
    r.to_name(2).h.key(keys::enter);
    r.entry();
    EXPECT_EQ(r.names_seen(), (std::array<std::string, 3>{"prog", "maske", "feld"})) << c.how;
    EXPECT_EQ(platform::testing::read_file(r.reference_path()), before) << c.how;
  }
}

TEST(Dialog, F2PreviewsTheLevelsHelpMaskAndF2ComesBack) {
  Developer r;
  r.h.key(keys::f(1)).key(keys::up).key(keys::f(2));  // the mask level
  r.entry();
  EXPECT_FALSE(r.dialog_shown());
  EXPECT_EQ(r.h.text(9, 22, 5), "Maske");

  Developer back;
  back.h.key(keys::f(1)).key(keys::up).key(keys::f(2)).key(keys::f(2));
  back.entry();
  EXPECT_TRUE(back.dialog_shown());
  EXPECT_EQ(back.radio_seen(), 2);
  EXPECT_EQ(back.names_seen(), (std::array<std::string, 3>{"prog", "maske", "feld"}));
  // ESC in a preview ends the whole call.
  HelpRun before;
  before.entry();
  Developer ended;
  ended.h.key(keys::f(1)).key(keys::up).key(keys::f(2)).key(keys::esc);
  ended.entry();
  EXPECT_EQ(first_difference(before.visible(), ended.visible()), "");
}

TEST(Dialog, F2DoesNothingInANameFieldOrOnALevelWithoutAName) {
  for (const bool in_name_field : {true, false}) {
    Developer r(false);
    r.reference("ORDALIS", "", "", "prog");
    r.h.key(keys::f(1));
    if (in_name_field) {
      r.to_name(1);
    } else {
      r.h.key(keys::page_down);  // the field level has no name
    }
    r.h.key(keys::f(2));
    r.entry();
    EXPECT_TRUE(r.dialog_shown()) << in_name_field;
  }
}

TEST(Dialog, ADraggedPreviewStoresItsNewPositionInTheLibraryRecordWithItsLengthKept) {
  Developer r;
  // The library record of "maske" is longer than its mask.
  const std::string old = *r.library("maske") + std::string(100, ' ');
  {
    platform::runtime::IndexedFile f(r.library_path(), platform::runtime::help_library_layout);
    ASSERT_TRUE(f.open_io().ok());
    ASSERT_TRUE(f.rewrite(old).ok());
  }
  // "maske" at 0820: its handle at 8,20.
  r.h.key(keys::f(1)).key(keys::up).key(keys::f(2));
  r.h.press(8, 21).move(10, 25).move(12, 30).release(12, 30).key(keys::f(2)).key(keys::esc);
  r.entry();
  const auto now = r.library("maske");
  ASSERT_TRUE(now);
  EXPECT_EQ(now->size(), old.size());
  std::string expected = old;
  expected.replace(expected.find("0820"), 4, "1230");
  EXPECT_EQ(*now, expected);

  // Without "pos" it moves but nothing is stored.
  Developer nopos(false);
  nopos.reference("ORDALIS", "", "", "ohnepos");
  const auto stored = nopos.library("ohnepos");
  nopos.h.key(keys::f(1)).key(keys::page_up).key(keys::f(2));
  nopos.h.press(16, 17).move(12, 30).release(12, 30);  // "ohnepos" stands at the dialog position
  nopos.entry();
  EXPECT_EQ(nopos.h.text(13, 32, 4), "Ohne");
  EXPECT_EQ(nopos.library("ohnepos"), stored);
}

TEST(Dialog, WithoutAFieldTheFieldLevelCannotBeChosen) {
  struct Case {
    const char* how;
    Script keys;
  };
  for (const Case& c :
       {Case{"cursor down", keys_of({keys::down})},
        Case{"page down", keys_of({keys::page_up, keys::down, keys::page_down})},
        Case{"a click on its radio button", click_at(20, 34)}, Case{"a click on its name field", click_at(20, 55)}}) {
    Developer r;
    r.h.key(keys::f(1));
    c.keys(r.h);
    // Still on the mask level's radio button: Enter goes into its name field.
    r.h.key(keys::enter).key(keys::home).key(keys::ctrl_end).type("neu").key(keys::enter);
    r.wait();
    EXPECT_EQ(r.radio_seen(), 2) << c.how;
    EXPECT_EQ(r.names_seen(), (std::array<std::string, 3>{"prog", "neu", "X*X*X*X*X*X*"})) << c.how;
    EXPECT_EQ(r.referenced("ORDALIS", "kunde", ""), "neu") << c.how;
  }
}

TEST(Dialog, InformationAndExplanationAndBack) {
  Developer info;
  info.h.key(keys::f(1)).key(keys::f(3));
  info.entry();
  // At "1520": the calling program, the mask, the field, the help mask shown.
  EXPECT_EQ(info.h.text(15, 20, 13), " Information ");
  EXPECT_EQ(info.h.text(16, 44, 8), "ORDALIS ");
  EXPECT_EQ(info.h.text(17, 44, 12), "kunde       ");
  EXPECT_EQ(info.h.text(18, 44, 22), "F010                  ");
  EXPECT_EQ(info.h.text(19, 44, 12), "feld        ");

  Developer no_field;
  no_field.h.key(keys::f(1)).key(keys::f(3));
  no_field.wait();
  EXPECT_EQ(no_field.h.text(18, 44, 22), "X*X*X*X*X*X*X*X*X*X*X*");
  EXPECT_EQ(no_field.h.text(19, 44, 12), "maske       ");

  Developer explanation;
  explanation.h.key(keys::f(1)).key(keys::f(1));
  explanation.entry();
  EXPECT_EQ(explanation.h.text(5, 11, 35), " Funktionsweise des Hilfeprogramms ");

  // ESC goes back: the help mask and the dialog as they were.
  for (const KeyStroke screen : {keys::f(3), keys::f(1)}) {
    Developer seen;
    seen.h.key(keys::f(1));
    seen.entry();
    Developer back;
    back.h.key(keys::f(1)).key(screen).key(keys::esc);
    back.entry();
    EXPECT_EQ(first_difference(seen.visible(), back.visible()), "");
  }
}

TEST(Dialog, TheDialogFollowsItsHandleAndEscEndsHelp) {
  Developer r;
  r.h.key(keys::f(1)).press(16, 17).move(10, 10).move(5, 5).release(5, 5);
  r.entry();
  EXPECT_EQ(r.h.text(5, 8, 13), "Hilfereferenz");
  EXPECT_EQ(r.h.text(7, 42, 4), "prog");

  HelpRun before;
  before.entry();
  Developer ended;
  ended.h.key(keys::f(1)).press(16, 17).move(5, 5).release(5, 5).key(keys::esc);
  ended.entry();
  EXPECT_EQ(first_difference(before.visible(), ended.visible()), "");
}

}  // namespace
}  // namespace help::testing

namespace help::testing {
namespace {

TEST(Dialog, OnlyFdhelpWithTheValueOnOpensTheDialog) {
  struct Case {
    const char* entry;
    bool developer;
  };
  for (const Case& c :
       {Case{"FDHELP=on", true}, Case{"FDHELP=On", true}, Case{"FDHELP=ON=1", true}, Case{"fdhelp=ON", false},
        Case{"FDHELP=OFF", false}, Case{"FDHELP= ON", false}, Case{"FDHELPX=ON", false}}) {
    HelpRun r({"PATH=/bin", c.entry});
    r.help_mask("maske", small_help("Maske", "0820"));
    r.reference("ORDALIS", "kunde", "", "maske");
    r.h.key(keys::f(1));
    r.entry();
    EXPECT_EQ(r.h.text(16, 19, 13) == "Hilfereferenz", c.developer) << c.entry;
    EXPECT_EQ(r.h.text(9, 22, 5), "Maske") << c.entry;  // the help mask found is shown in both modes
  }
}

TEST(Dialog, AReferenceFileThatCannotBeWrittenNowIsReportedAndTheLevelStaysUnsaved) {
  Developer r(true, short_wait_module_dir());
  const std::string before = platform::testing::read_file(r.reference_path());
  // Another program is about to write: it may be read, not written.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(r.reference_path().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  r.h.key(keys::f(1));
  r.to_name(1).retype("neu").key(keys::enter);
  r.entry();
  EXPECT_EQ(r.h.text(25, 1, 29), "Dateifehler 61 bei Datei HREF");

  Developer unsaved(true, short_wait_module_dir());
  unsaved.h.key(keys::f(1));
  unsaved.to_name(1).retype("neu").key(keys::enter);
  unsaved.h.key(keys::character('x')).key(keys::up);  // the message, then out of the field
  {
    sqlite3* lock = nullptr;
    ASSERT_EQ(sqlite3_open(unsaved.reference_path().c_str(), &lock), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    unsaved.entry();
    sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(lock);
  }
  EXPECT_EQ(unsaved.names_seen()[0], "prog") << unsaved.h.screen();  // not taken for stored
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(platform::testing::read_file(r.reference_path()), before);
  EXPECT_EQ(unsaved.referenced("ORDALIS", "", ""), "prog");
}

}  // namespace
}  // namespace help::testing
