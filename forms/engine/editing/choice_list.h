#pragma once
// The pop-up choice list of fdchoice as its 512-byte definition describes it: where the
// framed list stands, its items and how wide they are drawn, and what a key or a click
// does with the highlighted item. The engine draws it and waits for the events.
//
//   const auto list = ChoiceList::from(definition);   // nullopt: it does not fit
//   std::size_t current = list->initial();
//   const auto step = list->key(current, EditKey::typed('B'));   // to the next item with B
//
// Items are numbered from 0 in the order of the definition; the items before the first
// selectable one (marked '$') are the heading.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "forms/engine/editing/edit_key.h"

namespace forms::editing {

class ChoiceList {
 public:
  static constexpr std::size_t definition_size = 512;
  static constexpr std::size_t max_items = 22;

  // nullopt when the top-left corner lies outside rows 1..22 or columns 1..73.
  [[nodiscard]] static std::optional<ChoiceList> from(std::span<const char, definition_size> definition);

  // The frame's corners, 1-based screen rows and columns.
  [[nodiscard]] int top() const { return top_; }
  [[nodiscard]] int left() const { return left_; }
  [[nodiscard]] int bottom() const { return row_of(shown_); }
  [[nodiscard]] int right() const { return left_ + static_cast<int>(width_) + 3; }
  // Screen row of item i.
  [[nodiscard]] int row_of(std::size_t i) const { return top_ + 1 + static_cast<int>(i); }

  [[nodiscard]] std::uint8_t list_attribute() const { return list_attr_; }
  [[nodiscard]] std::uint8_t highlight_attribute() const { return highlight_attr_; }
  // Characters of an item's text that are drawn: the longest item, cut at the screen edge.
  [[nodiscard]] std::size_t width() const { return width_; }
  // Items that are drawn: the list is cut at the bottom of the screen.
  [[nodiscard]] std::size_t shown() const { return shown_; }
  [[nodiscard]] std::size_t first_selectable() const { return first_; }
  [[nodiscard]] bool any_selectable() const { return first_ < shown_; }
  [[nodiscard]] std::string_view item(std::size_t i) const { return text_.substr(items_[i].begin, items_[i].length); }
  // An empty item of the heading is drawn as a rule.
  [[nodiscard]] bool is_rule(std::size_t i) const { return i < first_ && items_[i].length == 0; }

  // The item highlighted at the start.
  [[nodiscard]] std::size_t initial() const { return initial_; }
  // The answer for item i: its number among the selectable items, from 1.
  [[nodiscard]] std::size_t number_of(std::size_t i) const { return i - first_ + 1; }

  // What a key or a click does.
  struct Step {
    enum class Kind : std::uint8_t { none, move, choose, cancel };
    Kind kind = Kind::none;
    std::size_t item = 0;  // move: the item to highlight; choose: the chosen item
    friend bool operator==(const Step&, const Step&) = default;
  };
  // A key with item `current` highlighted: Enter chooses it, Esc cancels, PgUp and PgDn
  // go to the item before and after it (round the list), Ctrl+PgUp and Ctrl+PgDn to the
  // first and the last, a character to the next item that begins with it.
  [[nodiscard]] Step key(std::size_t current, const EditKey& k) const;
  // A left click at a screen cell chooses the selectable item it falls on.
  [[nodiscard]] Step left_click(int row, int col) const;

 private:
  struct Item {
    std::size_t begin = 0;
    std::size_t length = 0;
  };
  void split(std::string_view text);
  [[nodiscard]] Step next_with_letter(std::size_t current, std::uint8_t letter) const;

  std::string_view text_;
  std::array<Item, max_items> items_{};
  std::size_t count_ = 0;
  std::size_t first_ = 0;
  std::size_t longest_ = 0;
  int top_ = 0;
  int left_ = 0;
  std::size_t width_ = 0;
  std::size_t shown_ = 0;
  std::size_t initial_ = 0;
  std::uint8_t list_attr_ = 0;
  std::uint8_t highlight_attr_ = 0;
};

}  // namespace forms::editing
