// Object search, the hit test, the raw record walk, values and colours.
#include "forms/engine/find_named.h"
#include "forms/engine/tests/fixture.h"

namespace forms::testing {
namespace {

// Each test here gets an engine that is started but has no mask shown, so there is no current
// object until the test calls show, fdfindstart or a search itself.
class Search : public EngineTest {
 protected:
  void SetUp() override { ASSERT_EQ(start("1010"), "00"); }
};

// Several tests lean on the layout of this mask: seven objects among texts, colours and a box, two
// radio buttons far apart with only F050 selected, F060 as the last record, and 0x30 as the last
// colour. Adding or moving a record changes the expected walk, values and screen cells. The mask
// is returned by value, so a test may write into its own copy.
std::vector<std::uint8_t> form() {
  return mask_of(R"(
      header height 8 width 40
      colour 0x1e
      text 1,2 "Name"
      entry 1,10 "F010" 20 "Meier"
      colour 0x30
      numeric 2,10 "F020" 5 "  -12"
      decimal 3,10 "F030" 5+2 flags 0x40 " 1234,56"
      box 4,1 height 2 width 10
      choice 4,20 "F040" check "N"
      choice 5,20 "F050" radio "J"
      button 6,2 "#ESC" "Ende"
      choice 7,30 "F060" radio "N"
      end)");
}

TEST_F(Search, FdfindnextWalksTheObjectsInMaskOrder) {
  auto m = form();
  ASSERT_EQ(show(m, "0101"), "00");  // fdshowform starts the search
  std::string names, kinds;
  // Twenty rounds are more than the seven objects need, so the status ends the loop, and a walk
  // that never ended would fail the comparison instead of hanging.
  for (int i = 0; i < 20; ++i) {
    const auto n = next(m);
    // The status is tested before anything is appended, because the call that reports the end
    // still returns a kind and a blanked name.
    if (st.str() != "00") break;
    names += n + " ";
    kinds += kind.str();
  }
  EXPECT_EQ(names, "F010 F020 F030 F040 F050 #ESC F060 ");
  // An entry gives 1, a numeric 2, a decimal 3 and a button T, while check boxes and radio buttons
  // share 9. Texts, boxes and colour records are passed over.
  EXPECT_EQ(kinds, "12399T9");
  // The first call past the end answers "05" and the next one "06". In between there is no current
  // object, which fdgetvalue reports as "07".
  EXPECT_EQ(st.str(), "05");
  EXPECT_EQ(name.str(), std::string(256, ' '));
  F<80> v;
  e.fdgetvalue(*st, m, *v);
  EXPECT_EQ(st.str(), "07");  // the search ran past the end
  next(m);
  EXPECT_EQ(st.str(), "06");
  // A mask without objects ends at once.
  auto plain = mask_of(R"(
      header height 2 width 10
      text 1,1 "nur Text"
      box 1,1 height 2 width 10
      end)");
  // The search on the other mask is already used up, so without this restart the first step on the
  // new mask would answer "06" instead of "05".
  e.fdfindstart(*st);
  next(plain);
  EXPECT_EQ(st.str(), "05");
  next(plain);
  EXPECT_EQ(st.str(), "06");
}

TEST_F(Search, TheWalkSkipsLongTextsByTheirStoredLength) {
  // The text needs the higher limit of 256, since mask_of allows 80 by default. It is also longer
  // than the mask is wide, so a walk that went by the visible width would land inside the text and
  // miss F010.
  auto m = mask_of(R"(
      header height 2 width 80
      text 1,1 "x"*120
      entry 2,1 "F010" 8 "dahinter"
      end)",
                   256);
  ASSERT_EQ(show(m), "00");
  EXPECT_EQ(h.text(2, 1, 8), "dahinter");
  EXPECT_EQ(next(m), "F010");
  // The unknown record stands behind a good one: F010 is still found, and the error "02" comes
  // only when the walk reaches the bad record.
  auto bad = mask_of(R"(
      header height 2 width 80
      entry 1,1 "F010" 4
      raw "X"
      end)");
  e.fdfindstart(*st);
  EXPECT_EQ(next(bad), "F010");
  next(bad);
  EXPECT_EQ(st.str(), "02");
}

TEST_F(Search, FdtestpositionFindsTheObjectUnderACell) {
  auto m = mask_of(R"(
      header height 10 width 40
      entry 1,10 "F010" 5
      decimal 2,10 "F030" 6+2 flags 0x40
      choice 3,10 "F040" check "N"
      button 5,10 "#ESC" "Ende"
      end)");
  ASSERT_EQ(show(m, "0305"), "00");
  struct Case {
    std::string_view at;
    std::string_view status;
    std::string_view object;
    std::string_view index;
  };
  // With the mask at row 3, column 5, a mask cell r,c lies on the screen at r+2, c+4. The entry at
  // 1,10 with 5 cells therefore covers 0314 to 0318, and its last cell has index 04. The mask
  // itself spans rows 3 to 12 and columns 5 to 44: a cell inside it without an object gives "05",
  // a cell outside it gives "12".
  const Case cases[] = {
      {"0314", "00", "F010", "00"}, {"0318", "00", "F010", "04"}, {"0319", "05", "", ""},
      {"0422", "00", "F030", ""},   {"0423", "05", "", ""},  // the last drawn cell lies beyond the stored 9
      {"0514", "00", "F040", ""},   {"0517", "05", "", ""},       {"0714", "00", "#ESC", "00"},
      {"0919", "00", "#ESC", "05"}, {"0920", "05", "", ""},       {"1014", "05", "", ""},  // below the bottom frame
      {"0204", "12", "", ""},       {"1345", "12", "", ""},
  };
  for (const auto& c : cases) {
    // The marker makes sure that an expected "00" was written by this call and is not left over
    // from the previous case.
    index = F<2>("--");
    e.fdtestposition(*st, *pos, m, *F<4>(c.at), *name, *index, *kind);
    EXPECT_EQ(st.str(), c.status) << c.at;
    EXPECT_EQ(name.trimmed(), c.object) << c.at;
    if (!c.index.empty()) {
      EXPECT_EQ(index.str(), c.index) << c.at;
    }
  }
  // The search stands on the object hit, and it is the current object.
  e.fdtestposition(*st, *pos, m, *F<4>("0514"), *name, *index, *kind);
  EXPECT_EQ(kind.str(), "9");
  EXPECT_EQ(get(m), "N");
  // The search stands before the object hit, so the next step returns F040 itself and only the one
  // after it #ESC.
  EXPECT_EQ(next(m), "F040");
  EXPECT_EQ(next(m), "#ESC");
  // Ten rows starting at row 20 would reach row 29. The call answers "04" and leaves the position
  // as it was given.
  pos = F<4>("2001");
  e.fdtestposition(*st, *pos, m, *F<4>("2001"), *name, *index, *kind);
  EXPECT_EQ(st.str(), "04");
  EXPECT_EQ(pos.str(), "2001");
}

TEST_F(Search, ValuesOfEveryObjectKind) {
  auto m = form();
  ASSERT_EQ(show(m), "00");
  struct Case {
    std::string_view object;
    std::string_view value;
  };
  // Numbers come back in one wide form whatever the field's size: a sign and 18 integer digits,
  // and for a decimal 15 more digits without a comma. " 1234,56" thus becomes 1234 filled up to 18
  // digits on the left, then 56 filled up to 15 on the right.
  const Case cases[] = {
      {"F010", "Meier"},
      {"F020", "-000000000000000012"},
      {"F030", "+000000000000001234560000000000000"},
      {"F040", "N"},
      {"F050", "J"},
      {"#ESC", "Ende"},
  };
  for (const auto& c : cases) {
    find(m, c.object);
    EXPECT_EQ(get(m), c.value) << c.object;
  }
  F<80> v;
  find(m, "F010");
  e.fdgetvalue(*st, m, *v);
  EXPECT_EQ(v.str(), "Meier" + std::string(75, ' '));
}

TEST_F(Search, FdputvalueStoresIntoTheMaskWithoutDrawing) {
  auto m = form();
  ASSERT_EQ(show(m), "00");
  // The table holds no radio button, because selecting one redraws the button that loses its
  // selection and the screen would no longer match this copy.
  const auto screen = h.screen();
  struct Case {
    std::string_view object;
    std::string_view value;
    std::string_view stored;
  };
  // Texts are cut on the right at the field's 20 characters, numbers on the left. In a decimal the
  // digits after the 18th are decimals: a lone 5 there means ,50, and a blank before it means ,05.
  // The "x" case puts the check box back to "N", so that the "J$" after it has something to
  // change.
  const Case cases[] = {
      {"F010", "Schulze-Bergmann-Langenfeld-Oberhausen", "Schulze-Bergmann-Lan"},
      {"F020", "-000000000000000042", "  -42"},
      {"F020", "+000000000001234567", "34567"},  // the leading digits are lost
      {"F030", "-0000000000000000075", "   -7,50"},
      {"F030", "-000000000000000007 5", "   -7,05"},  // a blank decimal becomes "0"
      {"F040", "J", "J"},
      {"F040", "Ja", "J"},
      {"F040", "x", "N"},
      {"F040", "J$", "J"},  // what a click on a check box puts
      {"#ESC", "Stop", "Stop"},
  };
  for (const auto& c : cases) {
    find(m, c.object);
    put(m, c.value);
    EXPECT_EQ(st.str(), "00") << c.object;
    // The record is looked up by walking the mask from its first record, independent of the
    // engine's own search. The loop has no other end than the match, so each object in the table
    // must exist in the mask.
    const auto r = mask::decode(m, [&] {
      std::size_t off = mask::first_record;
      for (;;) {
        const auto rec = mask::decode(m, off);
        if (rec->is_object() && mask::name(m, *rec) == c.object) return off;
        off += rec->size;
      }
    }());
    EXPECT_EQ(content(m, r->content_offset, r->content_length), c.stored) << c.object << " " << c.value;
  }
  EXPECT_EQ(h.screen(), screen);
}

TEST_F(Search, RadioButtonsOfAMaskAreOneGroup) {
  auto m = form();
  ASSERT_EQ(show(m), "00");
  EXPECT_EQ(h.text(5, 20, 3), "(☼)");
  find(m, "F060");
  put(m, "N");  // only "J" selects
  find(m, "F050");
  EXPECT_EQ(get(m), "J");
  find(m, "F060");
  put(m, "J");
  EXPECT_EQ(get(m), "J");
  find(m, "F050");
  EXPECT_EQ(get(m), "N");
  // The one that lost its selection is drawn again, the chosen one is left to fdshowfield.
  EXPECT_EQ(h.text(5, 20, 3), "( )");
  EXPECT_EQ(h.attr(5, 20), 0x30);
  EXPECT_EQ(h.text(7, 30, 3), "( )");
}

// Before a mask is shown there is no current object, hence the "07" of the first call.
TEST_F(Search, FdshowfieldDrawsTheCurrentObjectInTheCurrentAttribute) {
  auto m = form();
  F<1> a;
  e.fdshowfield(*st, m);
  EXPECT_EQ(st.str(), "07");
  ASSERT_EQ(show(m), "00");
  e.fdgetcolor(*st, *a);
  EXPECT_EQ(static_cast<std::uint8_t>(a.b[0]), 0x30);  // the last colour record of the mask
  find(m, "F010");
  e.fdsetcolor(*st, *F<1>("\x4f"));
  put(m, "Neu");
  e.fdshowfield(*st, m);
  EXPECT_EQ(st.str(), "00");
  // The two blanks matter: the shorter value has to wipe out the rest of "Meier".
  EXPECT_EQ(h.text(1, 10, 5), "Neu  ");
  EXPECT_EQ(h.attrs(1, 10, 2), "4f 4f");
  EXPECT_EQ(h.attr(1, 2), 0x1E);
}

TEST_F(Search, FdfindobjectReturnsEveryRecord) {
  auto m = mask_of(R"(
      header height 5 width 40
      colour 0x1e
      text 1,2 "Name"
      entry 2,3 "F010" 6 "abc"
      box 3,4 height 2 width 12
      decimal 4,5 "F030" 5+2
      choice 5,6 "F040" check "N"
      button 5,20 "#ESC" "Ende" state 1
      end)");
  // The raw walk has a start of its own, fdfindsobj. Before that call, after the end and after a
  // bad record it answers "06".
  F<4> where("0000"), first("0000"), last("0000"), length("0000");
  F<1> a("-");
  e.fdfindobject(*st, *pos, m, *where, *name, *kind, *first, *last, *length, *a);
  EXPECT_EQ(st.str(), "06");
  e.fdfindsobj(*st);
  pos = F<4>("1020");
  std::vector<std::string> got;
  for (int i = 0; i < 10; ++i) {
    e.fdfindobject(*st, *pos, m, *where, *name, *kind, *first, *last, *length, *a);
    if (st.str() != "00") break;
    got.push_back(kind.str() + " " + where.str() + " " + name.trimmed() + " " + first.str() + "-" + last.str() + " " +
                  length.str() + " " + std::to_string(static_cast<std::uint8_t>(a.b[0])));
  }
  EXPECT_EQ(st.str(), "05");
  // The byte ranges follow each other without a gap, from the first record to the last. Positions
  // are moved by the mask's place on the screen, so the text at 1,2 in a mask at 1020 is reported
  // at 1021. The box keeps its mask position 0304, and its length is its width. The attribute 30
  // is 0x1e in decimal.
  const std::vector<std::string> want = {
      "F 0000  0013-0014 0000 30",     "0 1021 Name 0015-0022 0004 30", "1 1122 F010 0023-0037 0006 30",
      "B 0304 F010 0038-0051 0012 30", "3 1324 F030 0052-0071 0008 30", "9 1425 F040 0072-0081 0003 30",
      "T 1439 #ESC 0082-0095 0004 30",  // up to the state byte; the caption's length
  };
  EXPECT_EQ(got, want);
  e.fdfindobject(*st, *pos, m, *where, *name, *kind, *first, *last, *length, *a);
  EXPECT_EQ(st.str(), "06");
  auto bad = mask_of(R"(
      header height 5 width 40
      raw "Q"
      end)");
  e.fdfindsobj(*st);
  e.fdfindobject(*st, *pos, bad, *where, *name, *kind, *first, *last, *length, *a);
  EXPECT_EQ(st.str(), "02");
  e.fdfindobject(*st, *pos, bad, *where, *name, *kind, *first, *last, *length, *a);
  EXPECT_EQ(st.str(), "06");
}

TEST_F(Search, AnotherMaskAfterTheSearchNeverLeadsOutOfItsBounds) {
  auto m = form();
  ASSERT_EQ(show(m), "00");
  // F060 is the last object, so the remembered position lies far beyond the 20 bytes of the mask
  // passed next.
  find(m, "F060");
  std::vector<std::uint8_t> small(20, ' ');
  F<80> v;
  e.fdgetvalue(*st, small, *v);
  EXPECT_EQ(st.str(), "02");
  e.fdputvalue(*st, small, *v);
  EXPECT_EQ(st.str(), "02");
  e.fdshowfield(*st, small);
  EXPECT_EQ(st.str(), "02");
}

// The named lookup in one call against the fdfindnext / fdfindstart calls it stands for,
// on two engines: from every kind of search state, for names found, missing, duplicated
// and behind a bad record, and with step limits that cut the sequence anywhere.
TEST(FindNamed, LeavesEverythingAsTheCallsItStandsFor) {
  // Each run has its own machine and engine, so the two sides share no state. The preset name and
  // kind show whether a call that finds nothing leaves them alone or blanks them.
  struct Run {
    platform::frontends::headless::Headless h;
    Rarevoz e{h.machine()};
    F<2> st;
    F<4> pos{"0101"};
    F<256> name{"vorher"};
    F<1> kind{"-"};
  };
  // The second mask has "A" twice with different values, and a new colour before each entry, so
  // the value and the colour show which record a search stopped at. The third has a bad record
  // between "A" and "B".
  const std::vector<std::vector<std::uint8_t>> masks = {
      form(),
      mask_of(R"(
          header height 4 width 40
          colour 0x1e
          entry 1,1 "A" 4
          colour 0x2f
          entry 2,1 "B" 4 "bbbb"
          colour 0x4e
          entry 3,1 "A" 4 "zwei"
          end)"),
      mask_of(R"(
          header height 4 width 40
          colour 0x1e
          entry 1,1 "A" 4 "eins"
          colour 0x2f
          raw "X"
          entry 2,1 "B" 4
          end)"),
  };
  enum class Before { nothing, shown, found_last, searched_out };
  const std::vector<std::string> wanted = {
      "F010", "F060", "#ESC", "F050", "F0", "", "fehlt", "A", "B", "       F010x", std::string(255, 'y')};
  int cases = 0;
  for (const auto& source : masks)
    for (const Before before : {Before::nothing, Before::shown, Before::found_last, Before::searched_out})
      for (const auto& w : wanted)
        for (const int steps : {3 * 4096, 0, 1, 2, 3, 4, 9}) {
          SCOPED_TRACE(::testing::Message() << "mask " << (&source - masks.data()) << " before "
                                            << static_cast<int>(before) << " wanted '" << w << "' steps " << steps);
          std::array<Run, 2> runs;
          std::array<std::vector<std::uint8_t>, 2> m{source, source};
          for (std::size_t r = 0; r < 2; ++r) {
            auto& x = runs[r];
            F<4> opts("1010");
            x.e.rarevoz(*x.st, *opts);
            if (before != Before::nothing) x.e.fdshowform(*x.st, *x.pos, m[r]);
            // Two steps leave the search in the middle of the first mask; forty run past the end
            // of each.
            const int walked = before == Before::found_last ? 2 : before == Before::searched_out ? 40 : 0;
            for (int i = 0; i < walked; ++i) x.e.fdfindnext(*x.st, *x.pos, m[r], *x.name, *x.kind);
          }
          const F<256> want(w);
          auto& one = runs[0];
          const bool found = one.e.find_named(*one.st, *one.pos, m[0], want.b, *one.name, *one.kind, steps, 2);
          auto& calls = runs[1];
          const bool found_by_calls =
              find_named_by_calls(calls.e, *calls.st, *calls.pos, m[1], want.b, *calls.name, *calls.kind, steps, 2);
          ASSERT_EQ(found, found_by_calls);
          ASSERT_EQ(one.st.str(), calls.st.str());
          ASSERT_EQ(one.name.str(), calls.name.str());
          ASSERT_EQ(one.kind.str(), calls.kind.str());
          // The state left behind: the colour, the current object, the search position.
          for (auto& x : runs) {
            F<1> colour;
            x.e.fdgetcolor(*x.st, *colour);
            x.name = F<256>(x.st.str() + colour.str());
          }
          ASSERT_EQ(one.name.str(), calls.name.str());
          for (std::size_t r = 0; r < 2; ++r) {
            F<80> v;
            runs[r].e.fdgetvalue(*runs[r].st, m[r], *v);
            runs[r].name = F<256>(runs[r].st.str() + v.str());
          }
          ASSERT_EQ(one.name.str(), calls.name.str());
          for (int i = 0; i < 3; ++i) {
            for (std::size_t r = 0; r < 2; ++r)
              runs[r].e.fdfindnext(*runs[r].st, *runs[r].pos, m[r], *runs[r].name, *runs[r].kind);
            ASSERT_EQ(one.st.str() + one.name.str(), calls.st.str() + calls.name.str());
          }
          ++cases;
        }
  // The count is the product of the four lists, so a list that grows or shrinks must be matched
  // here.
  EXPECT_EQ(cases, 3 * 4 * 11 * 7);
}

}  // namespace
}  // namespace forms::testing
