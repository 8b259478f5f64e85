#pragma once
// Editing an entry field: the cursor, the insert mode and the selection over the
// field's content, one key at a time. The content itself stays in the mask; every step
// is handed the field's L bytes and changes them in place.
//
// Offsets are 0-based, 0..L (L = behind the last position). The insert mode follows the
// keyboard's Insert lock (lock off = insert, lock on = overwrite); the engine sets it
// before each key. The clipboard belongs to the engine and survives from field to field.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "forms/engine/editing/edit_key.h"

namespace forms::editing {

struct Clipboard {
  static constexpr std::size_t capacity = 80;
  std::array<std::uint8_t, capacity> bytes{};
  std::size_t length = 0;

  [[nodiscard]] std::span<const std::uint8_t> text() const { return std::span(bytes).first(length); }
  void assign(std::span<const std::uint8_t> s);  // cut to 80 characters
  void clear() { length = 0; }
};

// A selection as the half-open range [begin, end) of offsets.
struct Range {
  std::size_t begin = 0;
  std::size_t end = 0;
  friend bool operator==(const Range&, const Range&) = default;
};

class EntryEditor {
 public:
  static constexpr std::size_t max_length = 255;  // an entry field's L is one byte

  // Starts at `entry_index` when it lies inside the field (below L), else at 0.
  EntryEditor(std::size_t length, std::size_t entry_index);

  // One key. `content` is the field's L bytes (L as given to the constructor).
  EditResult apply(std::span<std::uint8_t> content, const EditKey& key, Clipboard& clipboard);

  [[nodiscard]] std::size_t cursor() const { return cursor_; }
  // The selected offsets; nullopt when nothing is selected.
  [[nodiscard]] std::optional<Range> selection() const;
  [[nodiscard]] bool overwrite() const { return overwrite_; }
  void set_overwrite(bool on) { overwrite_ = on; }

 private:
  EditResult step(std::span<std::uint8_t> field, const EditKey& key, Clipboard& clipboard);
  void follow_shift(bool shift);
  void cut_selection(std::span<std::uint8_t> field);
  EditResult type(std::span<std::uint8_t> field, std::uint8_t c);
  EditResult erase_before(std::span<std::uint8_t> field);
  EditResult erase_at(std::span<std::uint8_t> field, bool shift, Clipboard& clipboard);
  EditResult paste(std::span<std::uint8_t> field, bool shift, const Clipboard& clipboard);
  EditResult move(std::span<const std::uint8_t> field, Function f);
  EditResult erase_word(std::span<std::uint8_t> field);
  [[nodiscard]] static std::size_t end_of_text(std::span<const std::uint8_t> field);
  [[nodiscard]] static std::optional<Range> word_at(std::span<const std::uint8_t> field, std::size_t at);

  std::size_t length_ = 0;
  std::size_t cursor_ = 0;
  std::size_t anchor_ = 0;  // where the selection began
  bool selecting_ = false;
  bool overwrite_ = false;
};

}  // namespace forms::editing
