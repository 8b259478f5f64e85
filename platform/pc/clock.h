#pragma once
// Date and time of day as DOS reports them, and a monotonic count for waiting. Programs
// take both from a Clock so that tests can run time-outs on a virtual clock that never
// sleeps.
#include <cstdint>
#include <string>

namespace platform::pc {

struct LocalTime {
  int year = 2000;  // full year
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
  friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

// "YYMMDD" and "HHMMSSCC" as the run-time support hands them out.
[[nodiscard]] std::string date_yymmdd(const LocalTime& t);
[[nodiscard]] std::string time_hhmmsscc(const LocalTime& t);
// Hundredths of a second since midnight.
[[nodiscard]] constexpr std::int32_t time_of_day_cs(const LocalTime& t) {
  return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

class Clock {
 public:
  virtual ~Clock() = default;
  // Hundredths of a second since an arbitrary start; never goes back.
  [[nodiscard]] virtual std::int64_t monotonic_cs() const = 0;
  [[nodiscard]] virtual LocalTime local_time() const = 0;
};

// The system's clock (CLOCK_MONOTONIC and the local time zone).
class SystemClock final : public Clock {
 public:
  [[nodiscard]] std::int64_t monotonic_cs() const override;
  [[nodiscard]] LocalTime local_time() const override;
};

// A clock that moves only when told to: waits on the headless machine advance it.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(LocalTime start = {2026, 12, 20, 10, 0, 0, 0});
  [[nodiscard]] std::int64_t monotonic_cs() const override { return elapsed_cs_; }
  [[nodiscard]] LocalTime local_time() const override;
  void advance(std::int64_t cs);
  // Sets the wall-clock time (the monotonic count keeps running from where it is).
  void set_local_time(LocalTime t);

 private:
  LocalTime start_;
  std::int64_t start_offset_cs_ = 0;  // elapsed count when start_ was set
  std::int64_t elapsed_cs_ = 0;
};

}  // namespace platform::pc
