/*
 * Compares the printed contract page, byte for byte or row by row, with expected text. Most tests
 * start from a fresh or a filled contract, change the few fields under test, build the page and
 * split it with rows(). Row numbers in the comments count from 1 while the vector counts from 0,
 * so row 54 is page[53]. A page has 63 rows, 64 when all 15 positions are used and 62 when no
 * delivery row is printed, and the row count is asserted before rows are picked by index in most
 * of the layout tests.
 */
#include "contract/logic/contract_page.h"

#include <gtest/gtest.h>

#include <string>

#include "contract/logic/tests/golden_pages.h"
#include "contract/logic/tests/test_support.h"
#include "platform/runtime/cp437.h"

namespace contract {
namespace {

using namespace testing_values;

// The printed rows, terminators kept, for comparing parts of a page.
std::vector<std::string> rows(const std::string& page) {
  std::vector<std::string> out;
  std::string row;
  for (const char c : page) {
    row += c;
    // A row ends at LF or FF, not at CR: the heading holds a CR in its middle, which moves back to
    // the line start to print the same text again, and must stay one row.
    if (c == '\n' || c == '\f') {
      out.push_back(row);
      row.clear();
    }
  }
  // Text behind the last terminator becomes a row of its own, so an unterminated end of page shows
  // up in the row count.
  if (!row.empty()) out.push_back(row);
  return out;
}

const TwoDigitDate march_5_2026{two("5"), two("3"), two("26")};

// Rows 32 to 47 of a page with all 15 positions used: position 7 and position 15 are
// text-only (position 15 by its line total 0,00, although it has a price).
constexpr std::string_view fifteen_positions = R"(
   Pos 01                                            1,00    10,00    10,00<CR><LF>
   Pos 02                                            1,00    10,00    10,00<CR><LF>
   Pos 03                                            1,00    10,00    10,00<CR><LF>
   Pos 04                                            1,00    10,00    10,00<CR><LF>
   Pos 05                                            1,00    10,00    10,00<CR><LF>
   Pos 06                                            1,00    10,00    10,00<CR><LF>
   Pos 07<CR><LF>
   Pos 08                                            1,00    10,00    10,00<CR><LF>
   Pos 09                                            1,00    10,00    10,00<CR><LF>
   Pos 10                                            1,00    10,00    10,00<CR><LF>
   Pos 11                                            1,00    10,00    10,00<CR><LF>
   Pos 12                                            1,00    10,00    10,00<CR><LF>
   Pos 13                                            1,00    10,00    10,00<CR><LF>
   Pos 14                                            1,00    10,00    10,00<CR><LF>
   Pos 15<CR><LF>
<CR><LF>
)";

Contract full_contract() {
  Contract c = Contract::fresh(march_5_2026, TextSettings::defaults());
  Address& a = c.address;
  a.take(1, "Herrn");
  a.take(2, platform::runtime::cp437::from_utf8("Dr. Hans Müller"));
  a.take(3, platform::runtime::cp437::from_utf8("Lindenstraße 12"));
  a.take(4, "80331");
  a.take(5, platform::runtime::cp437::from_utf8("München"));
  a.take(6, "089 123456");
  a.take(7, "Frau");
  a.take(8, platform::runtime::cp437::from_utf8("Erika Müller"));
  a.take(9, "Am Hang 3");
  a.take(10, "82319");
  a.take(11, "Starnberg");
  // The line totals are 11.500,00, 0,00, 49,98 (19,99 x 2,5 = 49,975, rounded up) and 2.469,00, so
  // the gross total is 14.018,98. The second position is text-only because its total is zero.
  edit_and_commit(c.positions, priced(platform::runtime::cp437::from_utf8("Einbauküche Modell Korfu"), "11500"));
  edit_and_commit(c.positions, priced("Lieferung und Montage", "0"));
  edit_and_commit(c.positions, priced("Stuhl Buche", "19,99", "2,5"));
  edit_and_commit(c.positions, priced("Tisch", "1234,5", "2"));
  c.data.customer_number = "K4711";
  // Needs the positions committed first, since it reads their gross total: 30 % of 14.018,98 is
  // 4.205,69, the amount the expected rows below contain.
  c.data.down_payment_received = down_payment(c.positions.totals().gross, c.text.settings.down_payment_percentage);
  c.data.down_payment_date = {two("28"), two("12"), two("99")};
  c.data.delivery_type = DeliveryType::fixed_date;
  c.data.fixed_date = {two("1"), two("6"), two("26")};
  c.text.settings.switches[1] = 'N';
  c.text.settings.lines[1] = "Skonto nach Vereinbarung.";
  return c;
}

TEST(ContractPage, EmptyContract) {
  const Contract c = Contract::fresh(march_5_2026, TextSettings::defaults());
  EXPECT_EQ(contract_page(c), page_bytes(empty_page));
}

TEST(ContractPage, FullContract) { EXPECT_EQ(contract_page(full_contract()), page_bytes(full_page)); }

TEST(ContractPage, AllFifteenPositionsGiveSixteenRows) {
  Contract c = Contract::fresh(march_5_2026, TextSettings::defaults());
  for (int i = 1; i <= 15; ++i) {
    const std::string text = "Pos " + std::string(i < 10 ? "0" : "") + std::to_string(i);
    if (i == 7) {
      edit_and_commit(c.positions, priced(text, "0"));
    } else if (i == 15) {
      edit_and_commit(c.positions, priced(text, "11,5", "0"));
    } else {
      edit_and_commit(c.positions, priced(text, "11,5"));
    }
  }
  // The 15th commit stores its entry but does not move on, so the next free position stays at 15
  // although the list is full.
  ASSERT_EQ(c.positions.next_free(), 15);
  const auto page = rows(contract_page(c));
  const auto expected = rows(page_bytes(fifteen_positions));
  ASSERT_EQ(page.size(), 64u);
  // Index 31 is row 32. The slice covers the 15 positions and the blank row behind them, which
  // pushes the rule down to row 48 and the page to 64 rows.
  EXPECT_EQ(std::vector(page.begin() + 31, page.begin() + 47), expected);
  EXPECT_EQ(page[47], std::string(62, ' ') + "-------------\r\n");
}

TEST(ContractPage, FourteenPositionsKeepFifteenRows) {
  Contract c = Contract::fresh(march_5_2026, TextSettings::defaults());
  for (int i = 1; i <= 14; ++i) edit_and_commit(c.positions, priced("x", "1"));
  const auto page = rows(contract_page(c));
  ASSERT_EQ(page.size(), 63u);
  // The first position is at index 31, so the 14th is at 44. The prices are net: 1,00 / 1,15 =
  // 0,8696, rounded to 0,87.
  EXPECT_EQ(page[44], "   x" + std::string(47, ' ') + "  1,00     0,87     0,87\r\n");  // the 14th
  // The unused 15th position leaves an empty row, which keeps the rule in row 47.
  EXPECT_EQ(page[45], "\r\n");
  EXPECT_EQ(page[46], std::string(62, ' ') + "-------------\r\n");
}

// The rows chosen by the switches: rows 54 to 63 of the page.
struct SwitchCase {
  std::string_view switches;
  std::vector<std::string_view> rows_54_57;
  std::string_view last_row;
};
// Lets the test framework name a failing case by its switches.
std::ostream& operator<<(std::ostream& os, const SwitchCase& c) { return os << c.switches; }

class SwitchedTextBlock : public testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchedTextBlock, SwitchesChooseSentenceOrTextLine) {
  Contract c = full_contract();
  // The filled contract has a fixed date; the expected last rows are for delivery by weeks.
  c.data.delivery_type = DeliveryType::on_schedule;
  c.data.weeks = two("6");
  std::copy(GetParam().switches.begin(), GetParam().switches.end(), c.text.settings.switches.begin());
  // Numbered lines show which text line landed in which row.
  for (int n = 1; n <= 10; ++n) c.text.settings.lines[static_cast<std::size_t>(n - 1)] = "Zeile " + std::to_string(n);
  const auto page = rows(contract_page(c));
  ASSERT_EQ(page.size(), 63u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(page[53 + i], page_bytes(GetParam().rows_54_57[i])) << i;
  for (std::size_t i = 4; i < 9; ++i) EXPECT_EQ(page[53 + i], "   Zeile " + std::to_string(i + 1) + "\r\n");
  EXPECT_EQ(page.back(), page_bytes(GetParam().last_row));
}

// The down payment sentence over rows 55 and 56 is split between switches 2 and 3, so the last two
// cases print one half next to a free text line. The amount has a width of nine, hence the two
// blanks before 4.205,69, and weeks below ten are padded in the same way.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchedTextBlock,
    testing::Values(SwitchCase{"JJJJ",
                               {"   30% Anzahlung, DM  4.205,69, sind bei Auftragserteilung fällig.<CR><LF>",
                                "   Für eine Anzahlung von 50% erhalten Sie  5% Skonto<CR><LF>",
                                "   auf den Nettoauftragswert.<CR><LF>",
                                "   Anzahlung DM  4.205,69 am 28.12.1999 erhalten.<CR><LF>"},
                               "   Termin ca.  6 Wochen<FF>"},
                    SwitchCase{"NNNN",
                               {"   Zeile 1<CR><LF>", "   Zeile 2<CR><LF>", "   Zeile 3<CR><LF>", "   Zeile 4<CR><LF>"},
                               "   Zeile 10<FF>"},
                    // anything but 'J' is off; switch 4 decides both the received sentence and the last row
                    SwitchCase{"NJ J",
                               {"   Zeile 1<CR><LF>", "   Für eine Anzahlung von 50% erhalten Sie  5% Skonto<CR><LF>",
                                "   Zeile 3<CR><LF>", "   Anzahlung DM  4.205,69 am 28.12.1999 erhalten.<CR><LF>"},
                               "   Termin ca.  6 Wochen<FF>"},
                    SwitchCase{"JNJn",
                               {"   30% Anzahlung, DM  4.205,69, sind bei Auftragserteilung fällig.<CR><LF>",
                                "   Zeile 2<CR><LF>", "   auf den Nettoauftragswert.<CR><LF>", "   Zeile 4<CR><LF>"},
                               "   Zeile 10<FF>"}));

TEST(ContractPage, DeliveryLineByType) {
  Contract c = full_contract();
  c.data.weeks = two("12");
  c.data.fixed_date = {two("31"), two("2"), two("0")};
  c.data.call_off_text = "nach Absprache";
  // Changes c through the reference and returns a copy of the last row, so the string outlives the
  // temporary vector.
  const auto last = [&](DeliveryType t) {
    c.data.delivery_type = t;
    return rows(contract_page(c)).back();
  };
  EXPECT_EQ(last(DeliveryType::on_schedule), "   Termin ca. 12 Wochen\f");
  // The date is printed as typed, with no calendar check, and in this row without a century.
  EXPECT_EQ(last(DeliveryType::fixed_date), "   Fixtermin 31.02.00\f");
  EXPECT_EQ(last(DeliveryType::on_call), "   Auf Abruf ca. nach Absprache\f");
  c.data.call_off_text = "";
  // With a blank text the blank behind "ca." goes too, since rows carry no trailing blanks.
  EXPECT_EQ(last(DeliveryType::on_call), "   Auf Abruf ca.\f");

  // Any other letter prints no last row and ejects no page.
  c.data.delivery_type = static_cast<DeliveryType>('X');
  const std::string page = contract_page(c);
  // The form feed is the terminator of the delivery row, so it disappears together with that row
  // and the signature row becomes the last.
  EXPECT_EQ(rows(page).size(), 62u);
  EXPECT_TRUE(page.ends_with(std::string(59, ' ') + "Unterschrift\r\n"));
  EXPECT_EQ(page.find('\f'), std::string::npos);
}

TEST(ContractPage, DeliveryBlockNeedsTheDeliveryName) {
  Contract c = full_contract();
  c.address.take(8, "");  // delivery street and town stay filled
  auto page = rows(contract_page(c));
  // Rows 17 to 24 hold the telephone and the delivery block. The telephone in row 19 does not
  // depend on the delivery name; everything else there must be empty even though street and town
  // are filled.
  for (std::size_t i = 16; i < 24; ++i) {
    EXPECT_EQ(page[i], i == 18 ? "   Tel: 089 123456\r\n" : "\r\n") << i + 1;
  }
  c.address.take(6, "");
  page = rows(contract_page(c));
  for (std::size_t i = 16; i < 24; ++i) EXPECT_EQ(page[i], "\r\n") << i + 1;
  EXPECT_EQ(page[24], "   O R D A L I S P L A N\r   O R D A L I S P L A N\r\n");
}

TEST(ContractPage, RowsFitTheLineAndCarryNoTrailingBlanks) {
  Contract c = full_contract();
  // Switching all sentences off brings the text lines into print at 72 characters each, 75 with
  // the indent of three.
  for (auto& line : c.text.settings.lines) line = std::string(72, 'x');
  c.text.settings.switches = {'N', 'N', 'N', 'N'};
  for (int f = 1; f <= 11; ++f) c.address.take(f, std::string(40, 'y'));
  for (const auto& row : rows(contract_page(c))) {
    const std::string_view r(row);
    // Measures up to the first CR or FF, so of the heading printed twice only the first pass is
    // counted.
    const auto end = r.find_first_of("\r\f");
    ASSERT_NE(end, std::string_view::npos);
    EXPECT_LE(end, 80u) << row;
    if (end > 0) {
      EXPECT_NE(r[end - 1], ' ') << row;
    }
  }
}

TEST(ContractPage, DatesInTheCenturyOfTheirYear) {
  Contract c = full_contract();
  // 68 and 69 lie on either side of the century limit, and the two dates are printed in different
  // rows, so both places are checked.
  c.data.contract_date = {two("1"), two("1"), two("68")};
  c.data.down_payment_date = {two("31"), two("12"), two("69")};
  const auto page = rows(contract_page(c));
  EXPECT_TRUE(page[26].ends_with("Auftragsdatum: 01.01.2068\r\n")) << page[26];
  EXPECT_EQ(page[56], "   Anzahlung DM  4.205,69 am 31.12.1969 erhalten.\r\n");
}

TEST(ContractPage, DownPaymentThatDoesNotFitIsRefused) {
  Contract c = Contract::fresh(march_5_2026, TextSettings::defaults());
  // Four line totals at their maximum still fit the contract total; it is the 30 % of them that
  // exceeds 99.999,99.
  for (int i = 0; i < 4; ++i) edit_and_commit(c.positions, priced("teuer", "99999,99"));     // 399.999,96
  EXPECT_EQ(print_refusal(c.positions, c.text.settings), refusals::down_payment_too_large);  // 119.999,99
  c.text.settings.down_payment_percentage = percent("25");                                   // 99.999,99
  EXPECT_EQ(print_refusal(c.positions, c.text.settings), std::nullopt);
  // Back to the percentage that was refused, so that the switch alone accounts for the acceptance.
  c.text.settings.down_payment_percentage = percent("30");
  c.text.settings.switches[0] = 'N';  // the amount is not printed
  EXPECT_EQ(print_refusal(c.positions, c.text.settings), std::nullopt);
}

TEST(ContractPage, WrittenToThePrinterAsItIs) {
  platform::printing::MemoryPrinter printer;
  const std::string page = contract_page(full_contract());
  ASSERT_TRUE(printer.open().ok());
  EXPECT_TRUE(write_page(printer, page).ok());
  ASSERT_TRUE(printer.close().ok());
  // The form feed at the end of the page must not open a second, empty one.
  ASSERT_EQ(printer.pages().size(), 1u);
  EXPECT_EQ(printer.pages()[0], page);
}

}  // namespace
}  // namespace contract
