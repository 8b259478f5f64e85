#pragma once
// The 15 positions of a contract with the list's cursor and the three totals.
//
// The next free position counts the committed positions: 01 in a new contract, one on
// each time the editor commits the position it points at, and it stops at 15. The
// cursor (current position) never stands behind the next free position.
//
// The operations that change the list tell the screen which list lines to show again
// and with what (LineUpdates, in the order they are to be shown). After every operation
// the totals are the sums over all 15 entries, except while a position is being edited:
// begin_edit() takes that position's amounts out of them, commit() and cancel_edit() put
// the sums back.
//
//   PositionTable table;
//   Position work = table.begin_edit();
//   if (auto refusal = take_quantity(work, quantity)) { /* show refusal->message */ }
//   const auto outcome = table.commit(work);
//   if (outcome.refusal) { /* show it; the editor stays open */ }
#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "contract/logic/positions.h"

namespace contract {

inline constexpr int position_count = 15;

struct Totals {
  Total net;
  Total vat;
  Total gross;
  friend bool operator==(const Totals&, const Totals&) = default;
};

// The totals over the entries. Each sum keeps 6+2 digits: a carry out of the highest
// digit is dropped (commit() refuses what would need it).
[[nodiscard]] Totals sum_of(std::span<const Position, position_count> entries);

struct ShownLine {
  int position = 0;  // 01..15: list field "F" position "0"
  ListLine line;
  friend bool operator==(const ShownLine&, const ShownLine&) = default;
};

class LineUpdates {
 public:
  void show(int position, const ListLine& line);
  [[nodiscard]] std::span<const ShownLine> lines() const { return {lines_.data(), count_}; }

 private:
  std::array<ShownLine, position_count> lines_{};
  std::size_t count_ = 0;
};

struct CommitOutcome {
  std::optional<Refusal> refusal;  // set: nothing was committed, the table is unchanged
  ShownLine line;                  // the committed position's list line
};

class PositionTable {
 public:
  // A new contract: 15 fresh entries, totals zero, cursor and next free position 01.
  PositionTable();

  [[nodiscard]] const Position& entry(int position) const;  // 01..15
  [[nodiscard]] std::span<const Position, position_count> entries() const { return entries_; }
  [[nodiscard]] int current() const { return current_; }
  [[nodiscard]] int next_free() const { return next_free_; }
  [[nodiscard]] const Totals& totals() const { return totals_; }
  // The list line position `position` shows: its entry's line below the next free
  // position, blank from there on.
  [[nodiscard]] ListLine shown_line(int position) const;

  // --- the list's cursor ---
  void line_up();     // previous line; from 01 to the next free position
  void line_down();   // next line while below the next free position; from there to 01
  void first_line();  // PAGE-UP
  void last_line();   // PAGE-DOWN: the next free position
  // A clicked line: taken when it is 01 .. next free position.
  bool select(int position);

  // --- the position editor ---
  // The work area: a copy of the current entry, whose amounts leave the totals.
  [[nodiscard]] Position begin_edit();
  // Why committing `work` at the current position would be refused: a total beyond
  // 999.999,99. nullopt when it fits.
  [[nodiscard]] std::optional<Refusal> commit_refusal(const Position& work) const;
  // Stores the work area in the current entry and recomputes the totals. When the
  // current position is the next free one and below 15, both move on by one.
  CommitOutcome commit(const Position& work);
  // Leaves the entry unchanged; the totals are recomputed (the subtraction undone).
  ShownLine cancel_edit();

  // --- changes of the list ---
  // INS: an empty position before the current one; the editor is to be opened on it.
  // nullopt when all 15 positions are in use (nothing changes).
  [[nodiscard]] std::optional<LineUpdates> insert();
  // DEL: removes the current position; the positions behind it move up.
  LineUpdates erase();
  // F8: all positions fresh, totals zero, cursor and next free position 01.
  LineUpdates clear();

  friend bool operator==(const PositionTable&, const PositionTable&) = default;

 private:
  [[nodiscard]] static std::size_t index(int position);
  Position& at(int position) { return entries_[index(position)]; }
  void recompute_totals() { totals_ = sum_of(entries_); }

  std::array<Position, position_count> entries_;
  int current_ = 1;
  int next_free_ = 1;
  Totals totals_;
};

}  // namespace contract
