/*
 * Drives the list of fifteen positions through editing, cursor moves, insertion and deletion, and
 * checks the entries, totals, cursor and next free position afterwards. An edit starts with
 * begin_edit(), which hands out a working copy and takes the line out of the totals, and ends with
 * commit() or cancel_edit(). insert(), erase() and clear() also return the lines to be shown
 * again, and the tests check these against the table so that the display cannot drift from the
 * data.
 */
#include "contract/logic/position_table.h"

#include <gtest/gtest.h>

#include <string>

#include "contract/logic/tests/test_support.h"

namespace contract {
namespace {

using namespace testing_values;

// A table with positions committed one after the other, named "P1", "P2", ... priced 1, 2, ...
PositionTable with_positions(int n) {
  // Each commit lands on the cursor, which then moves on, so for n below 15 the cursor and the
  // next free position are both n + 1; at 15 they stay there. The gross total is 1 + 2 + ... + n,
  // for example 6 for three positions and 120 for fifteen.
  PositionTable t;
  for (int i = 1; i <= n; ++i) edit_and_commit(t, priced("P" + std::to_string(i), std::to_string(i)));
  return t;
}

// The texts of the entries, trailing blanks removed, "-" for an entry not in use.
std::string texts(const PositionTable& t) {
  std::string s;
  for (const auto& p : t.entries()) s += (p.in_use() ? std::string(p.text.trimmed()) : "-") + " ";
  return s;
}

TEST(PositionTable, NewContract) {
  const PositionTable t;
  EXPECT_EQ(t.current(), 1);
  EXPECT_EQ(t.next_free(), 1);
  EXPECT_EQ(t.totals(), Totals{});
  for (const auto& p : t.entries()) EXPECT_EQ(p, Position::fresh());
}

TEST(PositionTable, CommitOfTheNextFreePositionMovesTheCursorOn) {
  PositionTable t;
  (void)t.begin_edit();
  const auto outcome = t.commit(priced("Tisch", "10", "3"));
  EXPECT_EQ(outcome.refusal, std::nullopt);
  EXPECT_EQ(outcome.line.position, 1);
  EXPECT_EQ(outcome.line.line, list_line(t.entry(1)));
  EXPECT_EQ(t.current(), 2);
  EXPECT_EQ(t.next_free(), 2);
  // In the order net, VAT, gross: 30 / 1,15 gives 26,09 and the VAT is the remaining 3,91.
  EXPECT_EQ(t.totals(), (Totals{total("26,09"), total("3,91"), total("30")}));

  // another line than the next free one: the cursor stays
  t.first_line();
  edit_and_commit(t, priced("Stuhl", "20"));
  EXPECT_EQ(t.current(), 1);
  EXPECT_EQ(t.next_free(), 2);
}

TEST(PositionTable, TotalsAreSumsAndATextOnlyLineAddsNothing) {
  PositionTable t;
  edit_and_commit(t, priced("a", "19,99", "2,5"));
  edit_and_commit(t, priced("b", "10", "3"));
  edit_and_commit(t, priced("Nur Text", "0"));
  // 2,5 x 19,99 = 49,975 counts as 49,98, and 30,00 is added to it.
  EXPECT_EQ(t.totals().gross, total("79,98"));
  EXPECT_EQ(t.totals().net, total("69,55"));
  EXPECT_EQ(t.totals().vat, total("10,43"));
  EXPECT_EQ(t.totals().vat.value(), t.totals().gross.value() - t.totals().net.value());
}

TEST(PositionTable, EditorTakesThePositionOutOfTheTotalsAndEscapePutsItBack) {
  PositionTable t = with_positions(3);
  const PositionTable before = t;
  t.select(2);
  Position work = t.begin_edit();
  EXPECT_EQ(work, before.entry(2));
  // Positions 1 and 3 remain, 1 + 3. The changes made to the working copy below do not reach the
  // table, so cancelling only has to put the old amount back.
  EXPECT_EQ(t.totals().gross, total("4"));
  ASSERT_EQ(take_quantity(work, quantity("7")), std::nullopt);
  ASSERT_EQ(take_gross_unit_price(work, amount("99")), std::nullopt);
  const ShownLine shown = t.cancel_edit();
  EXPECT_EQ(shown.position, 2);
  EXPECT_EQ(shown.line, list_line(before.entry(2)));
  EXPECT_EQ(t.totals(), before.totals());
  EXPECT_EQ(t.entries()[1], before.entry(2));
}

TEST(PositionTable, CursorNeverPassesTheNextFreePosition) {
  PositionTable t = with_positions(3);  // next free 4, cursor on 4
  // The cursor runs in a ring from 1 to the next free position: down from 4 leads to 1, and up
  // from 1 leads back to 4.
  t.line_down();
  EXPECT_EQ(t.current(), 1);
  t.line_up();
  EXPECT_EQ(t.current(), 4);
  t.line_up();
  EXPECT_EQ(t.current(), 3);
  t.first_line();
  EXPECT_EQ(t.current(), 1);
  t.last_line();
  EXPECT_EQ(t.current(), 4);
  EXPECT_FALSE(t.select(5));
  EXPECT_FALSE(t.select(0));
  EXPECT_TRUE(t.select(2));
  EXPECT_EQ(t.current(), 2);
}

TEST(PositionTable, InsertMovesTheLinesDownAndShowsThem) {
  PositionTable t = with_positions(3);
  t.select(2);
  const auto updates = t.insert();
  ASSERT_TRUE(updates.has_value());
  EXPECT_EQ(texts(t), "P1 - P2 P3 - - - - - - - - - - - ");
  EXPECT_EQ(t.entry(2), Position::fresh());
  EXPECT_EQ(t.next_free(), 5);
  EXPECT_EQ(t.current(), 2);
  // The moved lines come from the bottom up, and the inserted blank position comes last.
  ASSERT_EQ(updates->lines().size(), 3u);
  EXPECT_EQ(updates->lines()[0], (ShownLine{4, list_line(t.entry(4))}));
  EXPECT_EQ(updates->lines()[1], (ShownLine{3, list_line(t.entry(3))}));
  EXPECT_EQ(updates->lines()[2], (ShownLine{2, list_line(Position::fresh())}));
}

TEST(PositionTable, InsertThenEscapeLeavesTheListAsBefore) {
  // An empty list, a partly filled one, and 14 positions, the highest count at which an insertion
  // still succeeds.
  for (const int n : {0, 3, 14}) {
    PositionTable t = with_positions(n);
    t.first_line();
    const std::string before = texts(t);
    const Totals totals = t.totals();
    const int next_free = t.next_free();
    // Cancelling the edit restores the inserted entry but leaves it in the list; the erase that
    // follows closes the gap.
    ASSERT_TRUE(t.insert().has_value()) << n;
    (void)t.begin_edit();
    (void)t.cancel_edit();
    (void)t.erase();
    EXPECT_EQ(texts(t), before) << n;
    EXPECT_EQ(t.totals(), totals) << n;
    EXPECT_EQ(t.next_free(), next_free) << n;
    EXPECT_EQ(t.current(), 1) << n;
  }
}

TEST(PositionTable, FullListRefusesInsertUntilALineIsDeleted) {
  PositionTable t = with_positions(15);
  EXPECT_EQ(t.next_free(), 15);
  EXPECT_EQ(t.current(), 15);
  // The next free position is 15 with fourteen entries as well as with fifteen, so only the entry
  // itself tells a full list from one with a place left.
  EXPECT_TRUE(t.entry(15).in_use());
  const PositionTable full = t;
  t.select(4);
  EXPECT_FALSE(t.insert().has_value());
  t.select(15);
  EXPECT_FALSE(t.insert().has_value());
  t.select(4);
  // The copy was taken with the cursor on 15, so it is moved to 4 before comparing; otherwise the
  // tables would differ in their cursor.
  EXPECT_EQ(t, (PositionTable{[&] {
              PositionTable f = full;
              f.select(4);
              return f;
            }()}));

  const LineUpdates updates = t.erase();
  EXPECT_EQ(texts(t), "P1 P2 P3 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15 - ");
  EXPECT_EQ(t.next_free(), 15);  // the freed place is the 15th
  ASSERT_EQ(updates.lines().size(), 12u);
  EXPECT_EQ(updates.lines().front(), (ShownLine{4, list_line(t.entry(4))}));
  EXPECT_EQ(updates.lines()[10], (ShownLine{14, list_line(t.entry(14))}));
  EXPECT_EQ(updates.lines().back(), (ShownLine{15, ListLine{}}));  // no stale copy of P15 stays on line 15
  EXPECT_TRUE(t.insert().has_value());
  EXPECT_EQ(texts(t), "P1 P2 P3 - P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15 ");
}

TEST(PositionTable, DeletingTheLastOfAFullListBlanksItsLine) {
  PositionTable t = with_positions(15);
  const LineUpdates updates = t.erase();
  EXPECT_EQ(t.next_free(), 15);
  EXPECT_FALSE(t.entry(15).in_use());
  ASSERT_EQ(updates.lines().size(), 1u);
  EXPECT_EQ(updates.lines()[0], (ShownLine{15, ListLine{}}));
  // 120 less the 15 of the deleted position.
  EXPECT_EQ(t.totals().gross, total("105"));
}

TEST(PositionTable, DeleteMovesTheLinesUpAndBlanksTheFreedOnes) {
  PositionTable t = with_positions(4);  // next free 5
  t.select(2);
  const LineUpdates updates = t.erase();
  EXPECT_EQ(texts(t), "P1 P3 P4 - - - - - - - - - - - - ");
  EXPECT_EQ(t.next_free(), 4);
  EXPECT_EQ(t.current(), 2);
  EXPECT_EQ(t.totals().gross, total("8"));
  ASSERT_EQ(updates.lines().size(), 14u);
  EXPECT_EQ(updates.lines()[0], (ShownLine{2, list_line(t.entry(2))}));
  EXPECT_EQ(updates.lines()[1], (ShownLine{3, list_line(t.entry(3))}));
  for (std::size_t i = 2; i < updates.lines().size(); ++i) {
    EXPECT_EQ(updates.lines()[i].line, ListLine{}) << updates.lines()[i].position;
  }
  // an emptied entry has quantity 0,00; the fifteenth is such one now
  EXPECT_EQ(t.entry(15), Position{});
}

TEST(PositionTable, ClearMakesANewListAndBlanksAllLines) {
  PositionTable t = with_positions(5);
  const LineUpdates updates = t.clear();
  EXPECT_EQ(t, PositionTable{});
  ASSERT_EQ(updates.lines().size(), 15u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(updates.lines()[static_cast<std::size_t>(i)], (ShownLine{i + 1, ListLine{}}));
}

TEST(PositionTable, CommitBeyondTheLargestTotalIsRefused) {
  // Fifteen lines of 99.999,99 would need a gross total of 1.499.999,85.
  PositionTable t;
  for (int i = 1; i <= 10; ++i) edit_and_commit(t, priced("teuer", "99999,99"));
  EXPECT_EQ(t.totals().gross, total("999999,90"));
  const PositionTable before = t;

  Position work = t.begin_edit();
  ASSERT_EQ(take_gross_unit_price(work, amount("99999,99")), std::nullopt);
  EXPECT_EQ(t.commit_refusal(work), refusals::total_too_large);
  // A refused commit changes nothing in the table and leaves the edit open, so the same working
  // copy can be corrected and committed again without another begin_edit().
  const auto outcome = t.commit(work);
  EXPECT_EQ(outcome.refusal, refusals::total_too_large);
  EXPECT_EQ(t.next_free(), before.next_free());
  EXPECT_EQ(t.entry(11), before.entry(11));

  ASSERT_EQ(take_gross_unit_price(work, amount("0,09")), std::nullopt);  // exactly 999.999,99
  EXPECT_EQ(t.commit(work).refusal, std::nullopt);
  EXPECT_EQ(t.totals().gross, total("999999,99"));

  // a changed line is measured without its old amount
  t.first_line();
  work = t.begin_edit();
  ASSERT_EQ(take_gross_unit_price(work, amount("99999,98")), std::nullopt);
  // 999.999,99 less the old 99.999,99 leaves 900.000,00, and the new price brings it to
  // 999.999,98. Counting the old amount as well would refuse the change.
  EXPECT_EQ(t.commit(work).refusal, std::nullopt);
  EXPECT_EQ(t.totals().gross, total("999999,98"));
}

TEST(PositionTable, SumsKeepSixIntegerDigits) {
  // What commit() refuses: the sums themselves drop the millions.
  std::array<Position, position_count> entries;
  entries.fill(priced("x", "99999,99"));
  EXPECT_EQ(sum_of(entries).gross, total("499999,85"));
}

TEST(PositionTable, ShownLineIsBlankFromTheNextFreePositionOn) {
  const PositionTable t = with_positions(2);
  EXPECT_EQ(t.shown_line(2), list_line(t.entry(2)));
  // Position 3 is the next free one. Its entry is a fresh position, yet the line is shown blank
  // and not as a position with default values.
  EXPECT_EQ(t.shown_line(3), ListLine{});
}

}  // namespace
}  // namespace contract
