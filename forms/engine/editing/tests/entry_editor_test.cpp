/*
 * Replays key sequences on a blank-padded field and checks the text, the cursor, the number of
 * beeps and whether the last key ended the input. run() creates the editor and hands it the field
 * bytes, one key and a clipboard at a time; check() compares the outcome with a table row. The
 * editor holds the cursor, mode and selection while the text stays in the caller's string, so both
 * have to describe the same length. The clipboard belongs to the test, which lets one run paste
 * what another has cut.
 */
#include "forms/engine/editing/entry_editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "forms/engine/editing/tests/script.h"

namespace forms::editing {
namespace {

using namespace script;

// The span points into the string itself, so apply() edits the text in place. It is valid only
// while the string is neither moved nor resized, and run() therefore builds a new one for each
// key.
std::span<std::uint8_t> bytes(std::string& s) { return {reinterpret_cast<std::uint8_t*>(s.data()), s.size()}; }

struct Outcome {
  std::string content;
  EntryEditor editor;
  EditResult last;
  int beeps = 0;
};

// Sizes the editor from the content, so the two cannot disagree. Beeps are summed over all keys,
// while last keeps only the result of the final one; with no keys it stays at its default.
Outcome run(const std::string& content, std::size_t start, bool overwrite, const Keys& keys, Clipboard& clipboard) {
  Outcome r{content, EntryEditor(content.size(), start), {}, 0};
  r.editor.set_overwrite(overwrite);
  for (const auto& k : keys) {
    r.last = r.editor.apply(bytes(r.content), k, clipboard);
    r.beeps += r.last.beep;
  }
  return r;
}

// Positions count from 0, and a cursor equal to the content's length stands behind the last
// character.
struct Case {
  std::string_view what;
  std::string_view content;
  std::size_t start;
  bool overwrite;
  Keys keys;
  std::string_view after;
  std::size_t cursor;
  int beeps = 0;
  bool ended = false;
};

// ended is taken from the last key alone, so a key that ends the input has to come last in its row
// to be noticed.
void check(const Case& c, Clipboard& clipboard) {
  const Outcome r = run(std::string(c.content), c.start, c.overwrite, c.keys, clipboard);
  EXPECT_EQ(r.content, c.after) << c.what;
  EXPECT_EQ(r.editor.cursor(), c.cursor) << c.what;
  EXPECT_EQ(r.beeps, c.beeps) << c.what;
  EXPECT_EQ(r.last.ended, c.ended) << c.what;
}

TEST(EntryEditor, TypingInsertAndOverwrite) {
  // Insert mode needs a blank in the last cell. "AB   " has room for x, y and z, giving "xyzAB";
  // then B occupies the last cell and w is dropped without a beep or a cursor movement. A beep
  // comes only when the cursor is already behind the last cell, which in an empty field is
  // position 0.
  const Case cases[] = {
      {"full field, insert: ignored, no beep", "ABCDE", 0, false, keys("X"), "ABCDE", 0},
      {"fifth character ends the input", "     ", 0, false, keys("ABCDE"), "ABCDE", 5, 0, true},
      {"insert moves the rest right", "AB   ", 1, false, keys("x"), "AxB  ", 2},
      {"insert until the last character is taken", "AB   ", 0, false, keys("xyz"), "xyzAB", 3},
      {"insert refused once the field is full", "AB   ", 0, false, keys("xyzw"), "xyzAB", 3},
      {"overwrite replaces", "ABCDE", 2, true, keys("x"), "ABxDE", 3},
      {"overwrite of the last position ends", "ABCDE", 4, true, keys("x"), "ABCDx", 5, 0, true},
      {"at the end: beep", "ABCDE", 0, true, keys(end, "x"), "ABCDE", 5, 1},
      {"entry index beyond the field starts at 0", "     ", 7, true, keys("a"), "a    ", 1},
      {"empty field beeps", "", 0, false, keys("a"), "", 0, 1},
  };
  for (const auto& c : cases) {
    Clipboard clip;
    check(c, clip);
  }
}

TEST(EntryEditor, DeletingAndMoving) {
  // End stops behind the last non-blank, 4 for "AB D  ", but goes to the last cell when everything
  // from the second position on is blank, so "A    " gives 4 and not 1. Ctrl+Backspace removes the
  // whole word around the cursor with the blanks after it: at 4 in "ab cd  ef" it takes "cd  "
  // from 3 and leaves the cursor there. Behind the text it takes the word before the cursor.
  const Case cases[] = {
      {"backspace", "ABCD ", 2, false, keys(bs), "ACD  ", 1},
      {"backspace at 0", "ABCD ", 0, false, keys(bs), "ABCD ", 0},
      {"del", "ABCD ", 1, false, keys(del), "ACD  ", 1},
      {"del at the end beeps", "ABCDE", 0, false, keys(end, del), "ABCDE", 5, 1},
      {"home", "ABCD ", 3, false, keys(home), "ABCD ", 0},
      {"end behind the last non-blank", "AB D  ", 0, false, keys(end), "AB D  ", 4},
      {"end when blank from the second position", "A    ", 0, false, keys(end), "A    ", 4},
      {"end on a blank field", "     ", 0, false, keys(end), "     ", 4},
      {"end at the end beeps", "ABCDE", 0, false, keys(end, end), "ABCDE", 5, 1},
      {"left and right stop at the edges", "AB", 0, false, keys(left, right, right, right), "AB", 2},
      {"word left over blanks and a word", "ab  cd ef", 7, false, keys(word_left), "ab  cd ef", 4},
      {"word left twice", "ab  cd ef", 7, false, keys(word_left, word_left), "ab  cd ef", 0},
      {"word left at 0", "ab", 0, false, keys(word_left), "ab", 0},
      {"word right over the word and its blanks", "ab  cd ef", 1, false, keys(word_right), "ab  cd ef", 4},
      {"word right to the end", "ab  cd   ", 4, false, keys(word_right), "ab  cd   ", 9},
      {"word right at the end like End", "ab", 0, false, keys(end, word_right), "ab", 2, 1},
      {"ctrl+home", "ABCDE", 2, false, keys(ctrl_home), "CDE  ", 0},
      {"ctrl+home moves text behind blanks", "  AB ", 2, false, keys(ctrl_home), "AB   ", 0},
      {"ctrl+end", "ABCDE", 2, false, keys(ctrl_end), "AB   ", 2},
      {"ctrl+bs on a word", "ab cd  ef", 4, false, keys(ctrl_bs), "ab ef    ", 3},
      {"ctrl+bs on a blank", "ab   cd", 2, false, keys(ctrl_bs), "abcd   ", 2},
      {"ctrl+bs on trailing blanks", "ab   ", 3, false, keys(ctrl_bs), "ab   ", 3},
      {"ctrl+bs at the end", "ab cd", 5, false, keys(end, ctrl_bs), "ab   ", 3},
      {"ctrl+bs at the end, blanks behind", "ab cd  ", 0, false, keys(end, right, right, ctrl_bs), "ab     ", 3},
      {"up, down and ignored keys do nothing", "AB", 1, false, keys(up, ignored, ins), "AB", 1},
  };
  for (const auto& c : cases) {
    Clipboard clip;
    check(c, clip);
  }
}

// Enter ends the input with code 0, an exit key with its own number. The editor does not lock
// itself after that: the same object still takes the 'x' that follows.
TEST(EntryEditor, EnterAndExitKeysEndTheInput) {
  Clipboard clip;
  std::string s = "A ";
  EntryEditor e(2, 0);
  EXPECT_EQ(e.apply(bytes(s), enter, clip), (EditResult{false, false, true, 0}));
  EXPECT_EQ(e.apply(bytes(s), EditKey::of(exit_key(7)), clip), (EditResult{false, false, true, 7}));
  EXPECT_EQ(e.apply(bytes(s), EditKey::typed('x'), clip), (EditResult{true, false, false, 0}));
}

TEST(EntryEditor, SelectionIsReplacedCutCopiedAndPasted) {
  Clipboard clip;
  // Backspace works on the character before the cursor, not on the selection. From 3, Shift+Left
  // leads to 2, Backspace removes B and goes to 1, and Del then removes C, leaving "ADE  ".
  const Case cases[] = {
      {"typing replaces the selection", "ABCDE", 1, false, keys(shift_right, shift_right, "x"), "AxDE ", 2},
      {"del deletes it", "ABCDE", 4, false, keys(shift_left, shift_left, shift_left, del), "AE   ", 1},
      {"a movement without shift drops it", "ABCDE", 1, false, keys(shift_right, right, del), "ABCE ", 3},
      {"backspace drops it", "ABCDE", 3, false, keys(shift_left, bs, del), "ADE  ", 1},
  };
  for (const auto& c : cases) check(c, clip);
  // Typing over or deleting a selection does not fill the clipboard. The runs below share it and
  // depend on the order: the cut supplies the text for the three pastes.
  EXPECT_EQ(clip.length, 0u);

  // Shift+Del cuts, Shift+Ins pastes in another field, Ctrl+Ins copies.
  Outcome cut = run("Hallo Welt", 6, false, keys(shift_end, shift_del), clip);
  EXPECT_EQ(cut.content, "Hallo     ");
  // Stops the test here if the cut failed, since the pastes below would then only repeat the same
  // failure.
  ASSERT_EQ(std::string(clip.text().begin(), clip.text().end()), "Welt");

  Outcome paste = run("ab   ", 1, false, keys(shift_ins), clip);
  EXPECT_EQ(paste.content, "aWelt");
  EXPECT_EQ(paste.editor.cursor(), 5u);

  Outcome over = run("abcd", 2, false, keys(shift_ins), clip);  // what does not fit falls off
  EXPECT_EQ(over.content, "abWe");

  // The selected "bc" goes first, leaving "adef"; "Welt" is then inserted at 1 and the "ef" pushed
  // past the sixth cell is lost.
  Outcome replace = run("abcdef", 1, false, keys(shift_right, shift_right, shift_ins), clip);
  EXPECT_EQ(replace.content, "aWeltd");

  Outcome copied = run("xyz  ", 0, false, keys(shift_end, copy), clip);
  // Shift+End stops behind the last non-blank, so only "xyz" is copied and not the padding.
  // Copying leaves the selection standing.
  EXPECT_EQ(copied.content, "xyz  ");
  EXPECT_EQ(copied.editor.selection(), (Range{0, 3}));
  EXPECT_EQ(std::string(clip.text().begin(), clip.text().end()), "xyz");

  Outcome plain_ins = run("ab   ", 1, false, keys(ins), clip);  // plain Ins only switches the mode
  EXPECT_EQ(plain_ins.content, "ab   ");
}

TEST(EntryEditor, SelectionRangeFollowsTheCursor) {
  Clipboard clip;
  // The cursor goes from 2 to 4 and back to 1. The range keeps its lower end first although the
  // cursor has crossed the anchor at 2.
  Outcome r = run("ABCDE", 2, false, keys(shift_right, shift_right, shift_left, shift_left, shift_left), clip);
  EXPECT_EQ(r.editor.selection(), (Range{1, 2}));  // anchored where it began
  r.editor.apply(bytes(r.content), shift_right, clip);
  EXPECT_EQ(r.editor.selection(), std::nullopt);  // empty again
  r.editor.apply(bytes(r.content), shift_end, clip);
  EXPECT_EQ(r.editor.selection(), (Range{2, 5}));
}

TEST(EntryEditor, ClipboardHoldsEightyCharacters) {
  Clipboard clip;
  // All 120 characters are selected, but the clipboard takes no more than its capacity. The field
  // itself is not shortened.
  Outcome r = run(std::string(120, 'z'), 0, false, keys(shift_end, copy), clip);
  EXPECT_EQ(clip.length, Clipboard::capacity);
  EXPECT_EQ(r.content, std::string(120, 'z'));
}

}  // namespace
}  // namespace forms::editing
