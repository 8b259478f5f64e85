/*
 * Turns a 512-byte definition into the geometry and items of a framed pop-up list, then answers
 * keys and clicks without drawing or changing anything. The factory checks the corner, splits the
 * text into items, and cuts width and count to the screen. The key and click handlers are const
 * and return a step, so the caller keeps the highlighted index and passes it back. Item texts are
 * views into the definition, whose buffer must outlive the list.
 */
#include "forms/engine/editing/choice_list.h"

#include <algorithm>

#include "forms/engine/fields.h"
#include "platform/pc/video.h"
#include "platform/runtime/cp437.h"

namespace forms::editing {

namespace {
constexpr int last_top_row = 22;
constexpr int last_left_col = 73;
constexpr int last_list_row = 24;
constexpr char item_separator = '#';
constexpr char selectable_mark = '$';
// The list acts on the function codes the keys have in the key table.
constexpr Function cancel = exit_key(1);         // Esc
constexpr Function previous_item = exit_key(2);  // PgUp
constexpr Function next_item = exit_key(3);      // PgDn
constexpr Function first_of_list = exit_key(4);  // Ctrl+PgUp
constexpr Function last_of_list = exit_key(5);   // Ctrl+PgDn

// Choice definition layout.
namespace definition {
constexpr std::size_t list_attr = 0, highlight_attr = 3, first_item = 6, row = 8, col = 10, text = 12;
}

// Three digits can reach 999, so the value is capped at 255 instead of wrapping in the cast.
std::uint8_t attribute_of(std::span<const char, 3> digits) {
  return static_cast<std::uint8_t>(std::min(fields::read_number(digits), 255));
}
}  // namespace

std::optional<ChoiceList> ChoiceList::from(std::span<const char, definition_size> def) {
  ChoiceList l;
  l.top_ = fields::read_number(def.subspan<definition::row, 2>());
  l.left_ = fields::read_number(def.subspan<definition::col, 2>());
  if (l.top_ < 1 || l.top_ > last_top_row || l.left_ < 1 || l.left_ > last_left_col) return std::nullopt;
  l.list_attr_ = attribute_of(def.subspan<definition::list_attr, 3>());
  l.highlight_attr_ = attribute_of(def.subspan<definition::highlight_attr, 3>());
  // Must come before the cuts below, which need the longest_ and count_ it sets.
  l.split(std::string_view(def.data() + definition::text, def.size() - definition::text));

  // Cut the list where it would leave the screen.
  l.width_ = std::min<std::size_t>(l.longest_, static_cast<std::size_t>(platform::pc::video::cols - l.left_ + 1 - 4));
  // Leaves row 24 for the bottom frame: top 1 shows up to 22 items, top 22 just one.
  l.shown_ = std::min<std::size_t>(l.count_, static_cast<std::size_t>(last_list_row - l.top_ - 1));

  // The field counts selectable items from 1: with first_ 2, "03" gives 5, so initial_ is 4. Zero
  // or a number past the drawn items falls back to the first selectable one.
  std::size_t current =
      l.first_ + static_cast<std::size_t>(fields::read_number(def.subspan<definition::first_item, 2>()));
  if (current <= l.first_ || current > l.shown_) current = l.first_ + 1;
  l.initial_ = current - 1;
  return l;
}

void ChoiceList::split(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  text_ = text;
  bool marked = false;
  std::size_t begin = 0;
  for (std::size_t i = 0;; ++i) {
    const bool at_end = i == text.size();
    // From the last item on, further separators are part of its text.
    if (!at_end && (text[i] != item_separator || count_ + 1 == max_items)) continue;
    Item it{begin, i - begin};
    // Only the first mark counts; later ones stay in the text. "Head##$A#B" gives a heading, an
    // empty item, then A and B, with first_ 2. Without a mark first_ stays 0 and every item is
    // selectable.
    if (!marked && it.length > 0 && text[it.begin] == selectable_mark) {
      marked = true;
      first_ = count_;
      ++it.begin;
      --it.length;
    }
    items_[count_++] = it;
    begin = i + 1;
    if (at_end) break;
  }
  for (std::size_t i = 0; i < count_; ++i) longest_ = std::max(longest_, items_[i].length);
}

ChoiceList::Step ChoiceList::key(std::size_t current, const EditKey& k) const {
  const Function f = k.function;
  if (f == Function::enter && any_selectable()) return {Step::Kind::choose, current};
  if (f == cancel) return {Step::Kind::cancel};
  // Below here shown_ - 1 cannot underflow and the letter search never divides by zero.
  if (!any_selectable()) return {};
  if (f == previous_item) return {Step::Kind::move, current > first_ ? current - 1 : shown_ - 1};
  if (f == next_item) return {Step::Kind::move, current + 1 < shown_ ? current + 1 : first_};
  if (f == first_of_list) return {Step::Kind::move, first_};
  if (f == last_of_list) return {Step::Kind::move, shown_ - 1};
  if (f == Function::character) return next_with_letter(current, k.character);
  return {};
}

// The next item, after the highlighted one and round, that begins with the letter.
ChoiceList::Step ChoiceList::next_with_letter(std::size_t current, std::uint8_t letter) const {
  const std::uint8_t wanted = platform::runtime::cp437::to_upper(letter);
  const std::size_t n = shown_ - first_;
  // Stops short of a full round, so a letter that only the current item matches moves nothing.
  for (std::size_t step = 1; step < n; ++step) {
    const std::size_t i = first_ + (current - first_ + step) % n;
    const auto text = item(i);
    if (!text.empty() && platform::runtime::cp437::to_upper(static_cast<std::uint8_t>(text[0])) == wanted) {
      return {Step::Kind::move, i};
    }
  }
  return {};
}

ChoiceList::Step ChoiceList::left_click(int row, int col) const {
  const bool inside = col >= left_ && col <= right();
  // Signed, because a click above the first item gives a negative index.
  const int i = row - row_of(0);
  if (inside && i >= static_cast<int>(first_) && i < static_cast<int>(shown_)) {
    return {Step::Kind::choose, static_cast<std::size_t>(i)};
  }
  return {};
}

}  // namespace forms::editing
