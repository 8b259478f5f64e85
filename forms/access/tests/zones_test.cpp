/*
 * Checks how a pool of ten mask slots allocates, trims, compacts and copies back its blocks. Each
 * test starts with its own empty pool and stores synthetic fill-byte masks, or one compiled mask
 * where real records matter. It then compares start, length and end with hand-computed offsets and
 * fetches the bytes again, so both the bookkeeping and the data are covered.
 */
#include "forms/access/zones.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "forms/maskc/maskc.h"

namespace forms::access {
namespace {

// A buffer holding `length` bytes of `fill`, blanks behind. Fill bytes are no record
// type letters, so the pool sees no records in them.
MaskBuffer mask_of(std::size_t length, std::uint8_t fill) {
  MaskBuffer b;
  // The array starts uninitialised, so it is blanked before the fill; `length` may be at most the
  // 4096 bytes of the buffer.
  blank(b);
  std::fill_n(b.begin(), length, fill);
  return b;
}

TEST(ZonePool, TenMasksOf819BytesFillThePoolBackToBack) {
  ZonePool p;
  for (std::size_t z = 0; z < zone_count; ++z)
    ASSERT_EQ(p.store(z, mask_of(819, static_cast<std::uint8_t>('a' + z))), ZonePool::StoreResult::stored) << z;
  for (std::size_t z = 0; z < zone_count; ++z) {
    EXPECT_EQ(p.entry(z).start, 1 + 819 * z) << z;
    EXPECT_EQ(p.entry(z).length, 819);
  }
  // The end is one behind the last byte: 7372 + 819 = 8191, one below the highest end the pool
  // accepts.
  EXPECT_EQ(p.entry(9).end(), 8191u);
  MaskBuffer out;
  ASSERT_TRUE(p.fetch(9, out));
  EXPECT_EQ(out, mask_of(819, 'j'));
}

TEST(ZonePool, AMaskEndingBeyondThePoolIsRefusedAndItsEntryCleared) {
  ZonePool p;
  ASSERT_EQ(p.store(0, mask_of(4096, 'x')), ZonePool::StoreResult::stored);
  // Start 4097 + length 4096 = 8193, one more than the pool size.
  EXPECT_EQ(p.store(1, mask_of(4096, 'y')), ZonePool::StoreResult::overflow);
  EXPECT_TRUE(p.entry(1).empty());
  EXPECT_EQ(p.entry(1).length, 0);
  // One byte less fits exactly: start 4097 + length 4095 = 8192.
  EXPECT_EQ(p.store(1, mask_of(4095, 'y')), ZonePool::StoreResult::stored);
  EXPECT_EQ(p.entry(1).end(), 8192u);
}

TEST(ZonePool, StoresWithoutTrailingBlanksAndFetchRestoresThem) {
  ZonePool p;
  MaskBuffer m = mask_of(20, 'm');
  m[25] = 'z';  // blanks inside are kept, the end of records (a blank) is not stored
  ASSERT_EQ(p.store(3, m), ZonePool::StoreResult::stored);
  EXPECT_EQ(p.entry(3).length, 26);
  // Filled with non-blanks so that fetch has to blank the tail itself; an already blank buffer
  // would hide a missing fill.
  MaskBuffer out = mask_of(4096, '?');
  ASSERT_TRUE(p.fetch(3, out));
  EXPECT_EQ(out, m);
}

TEST(ZonePool, AMaskEndingInAnEmptyFieldIsStoredWithThatField) {
  ZonePool p;
  MaskBuffer m = maskc::mask_buffer_or_die(R"(
    header height 2 width 20
    entry 1,1 "F010" 5 "abc"
    entry 2,1 "F020" 10
    end
  )");
  ASSERT_EQ(p.store(0, m), ZonePool::StoreResult::stored);
  // Trimming blanks alone would keep at most 35 of these 45 bytes, and write_back would then drop
  // the ten bytes entered below.
  EXPECT_EQ(p.entry(0).length, 12 + 14 + 19);     // everything but the end of records
  std::fill_n(m.begin() + 12 + 14 + 9, 10, 'v');  // entered into F020
  ASSERT_TRUE(p.write_back(0, m));
  MaskBuffer out;
  ASSERT_TRUE(p.fetch(0, out));
  EXPECT_EQ(out, m);
}

TEST(ZonePool, AnAllBlankBufferIsRefusedAndNothingChanges) {
  ZonePool p;
  MaskBuffer b;
  blank(b);
  EXPECT_EQ(p.store(0, b), ZonePool::StoreResult::invalid_mask);
  EXPECT_TRUE(p.entry(0).empty());
  // Starts non-blank to show that a failed fetch still blanks the buffer.
  MaskBuffer out = mask_of(5, 'q');
  EXPECT_FALSE(p.fetch(0, out));
  EXPECT_TRUE(all_blank(out));
  EXPECT_FALSE(p.write_back(0, out));
}

TEST(ZonePool, ReleasingAMiddleZoneMovesOnlyTheBlocksAboveIt) {
  ZonePool p;
  ASSERT_EQ(p.store(0, mask_of(100, 'k')), ZonePool::StoreResult::stored);  // 1..100
  ASSERT_EQ(p.store(2, mask_of(50, 'm')), ZonePool::StoreResult::stored);   // 101..150
  ASSERT_EQ(p.store(4, mask_of(70, 'n')), ZonePool::StoreResult::stored);   // 151..220
  p.set_name(4, Text<12>("fuenf"));
  p.set_position(4, Text<4>("0701"));
  // A copy, because entry() returns a reference that would follow later changes.
  const ZoneEntry first = p.entry(0);

  MaskBuffer scratch;
  // The gap is 101 up to 151; zone 4 starts at 151, so it moves down to 101.
  p.release(2, scratch);

  EXPECT_EQ(p.entry(0), first);
  EXPECT_TRUE(p.entry(2).empty());
  EXPECT_EQ(p.entry(2).position, "0000");
  EXPECT_EQ(p.entry(4).start, 101);
  EXPECT_EQ(p.entry(4).length, 70);
  EXPECT_EQ(p.entry(4).name, "fuenf");
  EXPECT_EQ(p.entry(4).position, "0701");
  MaskBuffer out;
  ASSERT_TRUE(p.fetch(4, out));
  EXPECT_EQ(out, mask_of(70, 'n'));
  // The next store appends behind the highest end again.
  ASSERT_EQ(p.store(2, mask_of(10, 'm')), ZonePool::StoreResult::stored);
  EXPECT_EQ(p.entry(2).start, 171);
}

TEST(ZonePool, ReleasingTheLowestZoneShiftsAChainOfBlocks) {
  ZonePool p;
  for (std::size_t z = 0; z < 4; ++z)
    ASSERT_EQ(p.store(z, mask_of(20 + z, static_cast<std::uint8_t>('a' + z))), ZonePool::StoreResult::stored);
  MaskBuffer scratch;
  // Starts were 1, 21, 42 and 64. Each move shifts the 20-byte gap up by the moved length: 1..21,
  // then 22..42, then 44..64, and its end finds the next block.
  p.release(0, scratch);
  EXPECT_EQ(p.entry(1).start, 1);
  EXPECT_EQ(p.entry(2).start, 22);
  EXPECT_EQ(p.entry(3).start, 44);
  for (std::size_t z = 1; z < 4; ++z) {
    MaskBuffer out;
    ASSERT_TRUE(p.fetch(z, out));
    EXPECT_EQ(out, mask_of(20 + z, static_cast<std::uint8_t>('a' + z))) << z;
  }
}

TEST(ZonePool, WriteBackCopiesExactlyTheStoredLength) {
  ZonePool p;
  ASSERT_EQ(p.store(0, mask_of(20, 'a')), ZonePool::StoreResult::stored);
  ASSERT_EQ(p.store(1, mask_of(20, 'b')), ZonePool::StoreResult::stored);
  ASSERT_TRUE(p.write_back(0, mask_of(24, 'c')));  // a mask never grows in its zone
  MaskBuffer out;
  ASSERT_TRUE(p.fetch(0, out));
  EXPECT_EQ(out, mask_of(20, 'c'));
  // Zone 1 starts at 21, directly behind zone 0, so copying all 24 bytes would have overwritten
  // its first four.
  ASSERT_TRUE(p.fetch(1, out));
  EXPECT_EQ(out, mask_of(20, 'b'));
}

}  // namespace
}  // namespace forms::access
