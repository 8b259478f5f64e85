/*
 * Supplies local time and a monotonic count in hundredths of a second, either from the system or
 * from a counter moved by hand, and formats times as digits. The virtual clock stores a start time
 * and two counts, from which local_time works out the date at each call. Setting its time leaves
 * the monotonic count alone, so waits measured on it are not disturbed.
 */
#include "platform/pc/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace platform::pc {

namespace {
std::string two(int v) {
  // Adding 100 before the second remainder keeps negative values in 0..99 too: 2026 gives 26, -1
  // gives 99.
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", ((v % 100) + 100) % 100);
  return buf;
}
}  // namespace

std::string date_yymmdd(const LocalTime& t) { return two(t.year) + two(t.month) + two(t.day); }

std::string time_hhmmsscc(const LocalTime& t) {
  return two(t.hour) + two(t.minute) + two(t.second) + two(t.hundredths);
}

std::int64_t SystemClock::monotonic_cs() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 100 + ts.tv_nsec / 10'000'000;
}

LocalTime SystemClock::local_time() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  return {tm.tm_year + 1900,
          tm.tm_mon + 1,
          tm.tm_mday,
          tm.tm_hour,
          tm.tm_min,
          tm.tm_sec,
          static_cast<int>(ts.tv_nsec / 10'000'000)};
}

VirtualClock::VirtualClock(LocalTime start) : start_(start) {}

void VirtualClock::advance(std::int64_t cs) {
  // Zero and negative steps are ignored, so the count never goes back.
  if (cs > 0) elapsed_cs_ += cs;
}

void VirtualClock::set_local_time(LocalTime t) {
  start_ = t;
  start_offset_cs_ = elapsed_cs_;
}

LocalTime VirtualClock::local_time() const {
  using namespace std::chrono;
  const sys_days day = year_month_day{year{start_.year}, month{static_cast<unsigned>(start_.month)},
                                      std::chrono::day{static_cast<unsigned>(start_.day)}};
  const std::int64_t start_cs = time_of_day_cs(start_);
  // From 23:59:59.50, 100 hundredths more make 8,640,050: one day on with 50 left, so 00:00:00.50
  // on the next date.
  const std::int64_t total = start_cs + (elapsed_cs_ - start_offset_cs_);
  const std::int64_t per_day = 24LL * 3600 * 100;
  const auto days_on = static_cast<int>(total / per_day);
  std::int64_t rest = total % per_day;
  // Adding days to a sys_days carries over month ends and leap days.
  const year_month_day ymd{day + days{days_on}};
  LocalTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.hundredths = static_cast<int>(rest % 100);
  rest /= 100;
  t.second = static_cast<int>(rest % 60);
  rest /= 60;
  t.minute = static_cast<int>(rest % 60);
  t.hour = static_cast<int>(rest / 60);
  return t;
}

}  // namespace platform::pc
