/*
 * Builds the printed contract as one string of code page 437 bytes and works on that string
 * afterwards. contract_page passes a single PageWriter through the block functions, and since each
 * only appends rows, the order of the calls is the order on paper. Rows are laid out by printer
 * column: image() places the pieces in a blank line, PageWriter adds the line end. print_refusal
 * is to be asked before contract_page, whose down payment row relies on the amount fitting its
 * item. write_page and printed_title need only the finished bytes; the title is read back from the
 * page text.
 */
#include "contract/logic/contract_page.h"

#include <cstdint>
#include <initializer_list>
#include <span>

#include "contract/logic/edit_patterns.h"
#include "platform/runtime/cp437.h"
#include "platform/runtime/line_file.h"

namespace contract {

namespace {
using namespace platform::runtime::cp437::literals;

using platform::runtime::append_line;
using platform::runtime::LineEnd;
using LineImage = Text<page_width>;

constexpr int top_blank_rows = 10;
constexpr int delivery_block_rows = 8;
constexpr int position_rows = 15;  // a 16th when all 15 positions are used
constexpr std::string_view rule = "------------------------------------------------------------------------";
constexpr std::string_view short_rule = "-------------";
constexpr std::string_view double_rule = "=============";
constexpr std::string_view customer_label = "Kdnr.:";  // the customer number follows after a blank
// The widths give all rules one right edge: 72 characters from column 4 and 13 from column 63 both
// end in column 75.
static_assert(rule.size() == 72 && short_rule.size() == 13 && double_rule.size() == 13);

// A text at a printer column, counted from 1.
struct At {
  int column;
  // Only a view. Temporaries such as edit_z9(...) live to the end of the statement, long enough
  // for image() to copy the characters; a stored At could outlive its text.
  std::string_view text;
};

LineImage image(std::initializer_list<At> parts) {
  LineImage line;
  for (const At& p : parts) put_at(line, static_cast<std::size_t>(p.column - 1), p.text);
  return line;
}

class PageWriter {
 public:
  void row(const LineImage& line) { append_line(bytes_, line.view(), LineEnd::crlf); }
  void row(std::initializer_list<At> parts) { row(image(parts)); }
  void blank_rows(int n) {
    for (int i = 0; i < n; ++i) row(LineImage{});
  }
  // Printed twice over itself.
  void bold_row(std::initializer_list<At> parts) {
    // Both passes use the same image, so the characters fall exactly on each other. Only the
    // second pass feeds a line, so a bold row counts as one row of the layout.
    const LineImage line = image(parts);
    append_line(bytes_, line.view(), LineEnd::cr);
    row(line);
  }
  // Ends the page.
  void last_row(const LineImage& line) { append_line(bytes_, line.view(), LineEnd::form_feed); }
  // Moves the bytes out, so this is the last call on a writer.
  [[nodiscard]] std::string take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// Dates print with leading zeros.
std::string_view digits_view(const std::array<char, 2>& d) { return {d.data(), d.size()}; }

// Each branch fills exactly delivery_block_rows rows, so the title below keeps its place: 1 bold +
// 5 + 2 blank, or 2 blank + 1 + 5 blank, or 8 blank. A change to one branch must keep the sum at
// 8.
void delivery_block(PageWriter& page, const Address& a) {
  if (!a.delivery_name.is_blank()) {
    page.bold_row({{51, "Lieferanschrift:"}});
    page.row({{51, a.delivery_salutation.view()}});
    page.row({{51, a.delivery_name.view()}});
    page.row({{51, a.delivery_street.view()}});
    page.row({{51, a.delivery_postcode.view()}, {58, a.delivery_town.view()}});
    page.row({{51, "Tel:"}, {56, a.telephone.view()}});
    page.blank_rows(2);
  } else if (!a.telephone.is_blank()) {
    page.blank_rows(2);
    page.row({{4, "Tel:"}, {9, a.telephone.view()}});
    page.blank_rows(5);
  } else {
    page.blank_rows(delivery_block_rows);
  }
}

// A text_only row leaves quantity and both prices off instead of printing zeros; the caller
// decides which rows these are.
void position_row(PageWriter& page, const Position& p, bool text_only) {
  if (text_only) {
    page.row({{4, p.text.view()}});
    return;
  }
  page.row({{4, p.text.view()},
            {52, edit_zz9_99(p.quantity).view()},
            {59, edit_zzzz9_99(p.net_unit_price).view()},
            {68, edit_zzzz9_99(p.line_net).view()}});
}

void position_table(PageWriter& page, const PositionTable& positions) {
  int counter = 1;
  for (int n = 1; n < positions.next_free(); ++n, ++counter) {
    const Position& p = positions.entry(n);
    position_row(page, p, p.net_unit_price.is_zero());
  }
  // A full list keeps its next free position at 15, so the 15th is not among the above.
  const Position& last = positions.entry(position_count);
  if (last.in_use()) position_row(page, last, last.line_total.is_zero());
  // Fills up with blank rows. With three positions next_free() is 4, the loop leaves counter at 4,
  // and rows 4 to 15 are blank: 15 rows. With a full list the loop prints 14, the 15th does not
  // advance counter, and one blank row still follows: 16 rows.
  for (; counter <= position_rows; ++counter) page.blank_rows(1);
}

void totals(PageWriter& page, const Totals& t) {
  page.row({{63, short_rule}});
  page.row({{4, "Nettokaufpreis"}, {63, "DM"}, {67, edit_zzzzz9_99(t.net).view()}});
  // The rate is fixed text; the amount is the VAT total as handed in and is not computed here.
  page.row({{4, "+ 15% MWSt."}, {63, "DM"}, {67, edit_zzzzz9_99(t.vat).view()}});
  page.row({{63, short_rule}});
  page.row({{4, "Bruttokaufpreis"}, {63, "DM"}, {67, edit_zzzzz9_99(t.gross).view()}});
  page.row({{63, double_rule}});
}

LineImage text_line(const TextSettings& s, int number) { return image({{4, s.line(number).view()}}); }

// The last row: the delivery date line, or nothing for an unknown delivery type.
std::optional<LineImage> delivery_line(const ContractData& d) {
  switch (d.delivery_type) {
    case DeliveryType::on_schedule: return image({{4, "Termin ca."}, {15, edit_z9(d.weeks).view()}, {18, "Wochen"}});
    case DeliveryType::fixed_date: {
      const auto day = d.fixed_date.day.digits(), month = d.fixed_date.month.digits(),
                 year = d.fixed_date.year.digits();
      return image({{4, "Fixtermin"},
                    {14, digits_view(day)},
                    {16, "."},
                    {17, digits_view(month)},
                    {19, "."},
                    {20, digits_view(year)}});
    }
    case DeliveryType::on_call: return image({{4, "Auf Abruf ca."}, {18, d.call_off_text.view()}});
  }
  return std::nullopt;
}

// Ten rows, whatever the switches say. Each of the first four is either a generated sentence or
// the free text line of the same number, so a switch never moves the rows below it.
void text_block(PageWriter& page, const PositionTable& positions, const ContractData& d, const TextSettings& s) {
  if (s.on(TextSwitch::down_payment)) {
    const Amount due = down_payment(positions.totals().gross, s.down_payment_percentage);
    page.row({{4, edit_z9(s.down_payment_percentage).view()},
              {6, "% Anzahlung, DM"},
              {22, edit_zz_zz9_99(due).view()},
              {31, ", sind bei Auftragserteilung fällig."_cp437}});
  } else {
    page.row(text_line(s, 1));
  }
  if (s.on(TextSwitch::discount)) {
    // Columns count bytes, so the umlaut must be a single code page 437 byte: the text then fills
    // columns 4 to 26 and the percentage follows at 27.
    page.row({{4, "Für eine Anzahlung von "_cp437},
              {27, edit_z9(s.discount_threshold_percentage).view()},
              {29, "% erhalten Sie "},
              {44, edit_z9(s.discount_percentage).view()},
              {46, "% Skonto"}});
  } else {
    page.row(text_line(s, 2));
  }
  // Tested apart from the discount switch, although the sentence continues the discount row.
  page.row(s.on(TextSwitch::net_value) ? image({{4, "auf den Nettoauftragswert."}}) : text_line(s, 3));
  if (s.on(TextSwitch::received)) {
    const TwoDigitDate& date = d.down_payment_date;
    const auto day = date.day.digits(), month = date.month.digits(), year = date.year.digits();
    page.row({{4, "Anzahlung DM"},
              {17, edit_zz_zz9_99(d.down_payment_received).view()},
              {27, "am"},
              {30, digits_view(day)},
              {32, "."},
              {33, digits_view(month)},
              {35, century_prefix(date.year)},
              {38, digits_view(year)},
              {41, "erhalten."}});
  } else {
    page.row(text_line(s, 4));
  }
  for (int n = 5; n <= 9; ++n) page.row(text_line(s, n));
  if (!s.on(TextSwitch::received)) {
    page.last_row(text_line(s, 10));
  } else if (const auto line = delivery_line(d)) {
    page.last_row(*line);
  }
}

}  // namespace

// Normally 63 rows: 16 down to the address, 8 delivery block, 7 title and table head, 15
// positions, 6 totals, 1 blank, 10 text. A full position list makes it 64.
std::string contract_page(const Address& address, const PositionTable& positions, const ContractData& data,
                          const TextSettings& settings) {
  PageWriter page;
  page.blank_rows(top_blank_rows);
  page.row({{4, address.salutation.view()}});
  page.row({{4, address.name.view()}});
  page.row({{4, address.street.view()}});
  page.blank_rows(1);
  page.row({{4, address.postcode.view()}, {11, address.town.view()}});
  page.blank_rows(1);
  delivery_block(page, address);
  page.bold_row({{4, "O R D A L I S P L A N"}});
  page.blank_rows(1);
  const TwoDigitDate& date = data.contract_date;
  const auto day = date.day.digits(), month = date.month.digits(), year = date.year.digits();
  page.row({{4, customer_label},
            {11, data.customer_number.view()},
            {51, "Auftragsdatum:"},
            {66, digits_view(day)},
            {68, "."},
            {69, digits_view(month)},
            {71, century_prefix(date.year)},
            {74, digits_view(year)}});
  page.row({{4, rule}});
  // The headings stand over the columns of position_row: the unit price starts at 59, the line
  // price at 68.
  page.row({{53, "Menge E.-Preis G.-Preis"}});
  page.row({{59, "netto"}, {68, "netto"}});
  page.row({{4, rule}});
  position_table(page, positions);
  totals(page, positions.totals());
  page.blank_rows(1);
  text_block(page, positions, data, settings);
  return page.take();
}

// With the down payment switch off the page states no amount due, so no total is too large to
// print.
std::optional<Refusal> print_refusal(const PositionTable& positions, const TextSettings& settings) {
  if (!settings.on(TextSwitch::down_payment)) return std::nullopt;
  return down_payment_refusal(positions.totals().gross, settings.down_payment_percentage);
}

std::string printed_title(std::string_view page) {
  std::string title = "Vertrag";
  const auto at = page.find(customer_label);
  if (at == std::string_view::npos) return title;
  // The blank after the label and the six characters of the customer number.
  auto number = page.substr(at + customer_label.size(), 1 + 6);
  number = number.substr(0, number.find_first_of("\r\n\f"));
  const auto first = number.find_first_not_of(' ');
  if (first == std::string_view::npos) return title;
  number = number.substr(first, number.find_last_not_of(' ') - first + 1);
  return title + " " + platform::runtime::cp437::to_utf8(number);
}

platform::runtime::FileStatus write_page(platform::printing::PrinterPort& printer, std::string_view page) {
  return printer.write(std::span(reinterpret_cast<const std::uint8_t*>(page.data()), page.size()));
}

}  // namespace contract
