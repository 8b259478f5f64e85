/*
 * Keeps the positions, the cursor and the totals in step while lines are edited, inserted and
 * removed. begin_edit() hands out a copy and takes its amounts out of the totals; a successful
 * commit() or cancel_edit() rebuilds them from the entries. insert(), erase() and clear() return
 * the rows the caller has to redraw.
 */
#include "contract/logic/position_table.h"

#include <algorithm>

namespace contract {

namespace {
// Totals from Decimal sums, each kept to 6+2 digits.
Totals keep_digits(const Decimal& net, const Decimal& vat, const Decimal& gross) {
  return {Total(net, Rounding::half_up), Total(vat, Rounding::half_up), Total(gross, Rounding::half_up)};
}
bool all_fit(const Decimal& net, const Decimal& vat, const Decimal& gross) {
  return Total::fits(net, Rounding::half_up) && Total::fits(vat, Rounding::half_up) &&
         Total::fits(gross, Rounding::half_up);
}
}  // namespace

Totals sum_of(std::span<const Position, position_count> entries) {
  Decimal net, vat, gross;
  for (const auto& p : entries) {
    net += p.line_net.value();
    vat += p.line_vat.value();
    gross += p.line_total.value();
  }
  return keep_digits(net, vat, gross);
}

void LineUpdates::show(int position, const ListLine& line) {
  if (count_ < lines_.size()) lines_[count_++] = {position, line};
}

PositionTable::PositionTable() { entries_.fill(Position::fresh()); }

std::size_t PositionTable::index(int position) {
  // Numbers out of range are clamped: 0 reaches entry 1, and 16 reaches entry 15.
  return static_cast<std::size_t>(std::clamp(position, 1, position_count) - 1);
}

const Position& PositionTable::entry(int position) const { return entries_[index(position)]; }

ListLine PositionTable::shown_line(int position) const {
  return position < next_free_ ? list_line(entry(position)) : ListLine{};
}

// The cursor runs in a ring: with next_free_ at 4, up from 1 gives 4 and down from 4 gives 1.
void PositionTable::line_up() { current_ = current_ == 1 ? next_free_ : current_ - 1; }
void PositionTable::line_down() { current_ = current_ < next_free_ ? current_ + 1 : 1; }
void PositionTable::first_line() { current_ = 1; }
void PositionTable::last_line() { current_ = next_free_; }

bool PositionTable::select(int position) {
  if (position < 1 || position > next_free_) return false;
  current_ = position;
  return true;
}

Position PositionTable::begin_edit() {
  const Position& p = at(current_);
  // Call once per edit, since a second call would subtract the same amounts again.
  totals_ = keep_digits(totals_.net.value() - p.line_net.value(), totals_.vat.value() - p.line_vat.value(),
                        totals_.gross.value() - p.line_total.value());
  return p;
}

// Sums all entries afresh with `work` in place of the current one, because totals_ lacks that line
// during an edit. Fifteen lines of 99.999,99 each fit, yet add up to 1.499.999,85 and are refused.
std::optional<Refusal> PositionTable::commit_refusal(const Position& work) const {
  Decimal net, vat, gross;
  for (int n = 1; n <= position_count; ++n) {
    const Position& p = n == current_ ? work : entry(n);
    net += p.line_net.value();
    vat += p.line_vat.value();
    gross += p.line_total.value();
  }
  if (all_fit(net, vat, gross)) return std::nullopt;
  return refusals::total_too_large;
}

CommitOutcome PositionTable::commit(const Position& work) {
  if (auto refusal = commit_refusal(work)) return {refusal, {current_, list_line(entry(current_))}};
  at(current_) = work;
  // Built before the cursor moves on, so that it names the committed row.
  const ShownLine shown{current_, list_line(work)};
  recompute_totals();
  if (current_ == next_free_ && next_free_ < position_count) current_ = ++next_free_;
  return {std::nullopt, shown};
}

ShownLine PositionTable::cancel_edit() {
  recompute_totals();
  return {current_, list_line(entry(current_))};
}

std::optional<LineUpdates> PositionTable::insert() {
  if (next_free_ == position_count && entry(position_count).in_use()) return std::nullopt;
  LineUpdates updates;
  // Runs from the bottom up so that no entry is overwritten before it is copied: with current_ 2
  // and next_free_ 4, 3 goes to 4, then 2 to 3.
  for (int k = next_free_ - 1; k >= current_; --k) {
    at(k + 1) = entry(k);
    updates.show(k + 1, list_line(entry(k + 1)));
  }
  at(current_) = Position::fresh();
  updates.show(current_, list_line(entry(current_)));
  if (next_free_ < position_count) ++next_free_;
  recompute_totals();
  return updates;
}

LineUpdates PositionTable::erase() {
  at(current_) = Position{};
  if (next_free_ > current_) --next_free_;
  // a full list stays full up to the freed place
  if (entry(position_count).in_use() && current_ < position_count) ++next_free_;
  LineUpdates updates;
  // Ascending, the reverse of insert(), for the same reason. next_free_ must already be adjusted
  // here, as shown_line() blanks the rows from there on.
  for (int k = current_; k < position_count; ++k) {
    at(k) = entry(k + 1);
    updates.show(k, shown_line(k));
  }
  at(position_count) = Position{};
  // The 15th line is not among the moved ones: without this a deleted last position
  // would stay on the screen.
  updates.show(position_count, ListLine{});
  recompute_totals();
  return updates;
}

LineUpdates PositionTable::clear() {
  *this = PositionTable{};
  LineUpdates updates;
  // The line of a fresh entry would show 1,00 and 0,00, so blank lines are sent instead.
  for (int k = 1; k <= position_count; ++k) updates.show(k, ListLine{});
  return updates;
}

}  // namespace contract
