/*
 * Redefines glyphs in the adapter's character generator and hands the former ones back. start
 * saves each code before the first picture is loaded, since stop writes back what save read.
 * Afterwards slot and cursor rewrite a few shared codes on demand, so such a code shows only the
 * last shape asked for.
 */
#include "forms/engine/shapes.h"

#include "forms/engine/pointer.h"

namespace forms::detail {

void Shapes::start(bool pictures_wanted, bool pointer_wanted) {
  // Former shapes go back first; otherwise a second start would save the engine's own pictures as
  // the ones to restore.
  stop();
  capability_ = font::detect(video_);
  if (capability_ == platform::pc::AdapterKind::none) return;
  if (pointer_wanted) {
    for (const std::uint8_t code : pointer::codes) save(code);
    pointer_ = true;
  }
  if (pictures_wanted) {
    for (const auto& set : picture_sets)
      for (const std::uint8_t code : set.codes) save(code);
    save(cursor_code);
    load_pictures();
    pictures_ = true;
  }
}

void Shapes::stop() {
  for (std::size_t code = 0; code < saved_.size(); ++code)
    if (is_saved_[code]) font::write_glyph(video_, static_cast<std::uint8_t>(code), saved_[code]);
  // With the marks cleared, a second stop writes nothing.
  is_saved_.reset();
  pictures_ = pointer_ = false;
}

void Shapes::save(std::uint8_t code) {
  saved_[code] = font::read_glyph(video_, code);
  is_saved_.set(code);
}

void Shapes::load_pictures() {
  for (const auto& set : picture_sets) load(set.codes, *set.picture);
}

bool Shapes::intact() { return font::read_glyph(video_, check_code) == check_glyph; }

void Shapes::reload() {
  if (pictures_) load_pictures();
}

void Shapes::load(const ChoiceCells& codes, const Picture& picture) {
  for (std::size_t i = 0; i < codes.size(); ++i) font::write_glyph(video_, codes[i], picture[i]);
}

ChoiceCells Shapes::slot(const Picture& picture) {
  load(picture_choice::slot, picture);
  return picture_choice::slot;
}

const Picture& Shapes::focus_picture(mask::ChoiceKind kind, bool on) {
  if (kind == mask::ChoiceKind::check_box) return on ? pictures::bold_box_cross : pictures::bold_box;
  return on ? pictures::bold_circle_dot : pictures::bold_circle;
}

std::uint8_t Shapes::cursor(std::uint8_t under, CursorMark mark) {
  // end_of_field borrows the first slot character, so a picture loaded by slot() loses its left
  // cell.
  const std::uint8_t code = mark == CursorMark::end_of_field ? end_of_field_code : cursor_code;
  font::write_glyph(video_, code, marked(font::read_glyph(video_, under), mark));
  return code;
}

}  // namespace forms::detail
