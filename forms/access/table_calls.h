#pragma once
// The engine calls of a loaded module: the caller's engine and machine through the C
// entry table the caller handed over. The module's layer may throw inside the module,
// never across the table: when an entry answers that the caller's run has ended, the
// call throws CallerRunEnded, which the module's entry function catches so as to return
// to its caller at once.
#include "forms/access/engine_calls.h"
#include "forms/engine/entry_table.h"

namespace forms::access {

// The caller's run ended during an entry of the table (or the module asked for the end).
struct CallerRunEnded {};

class TableEngineCalls final : public EngineCalls {
 public:
  // A table too short for every entry below counts as no engine ("99" everywhere).
  explicit TableEngineCalls(const OrdalisEngineEntries& table);

  [[nodiscard]] bool engine_loaded() const override { return complete_; }

  void rarevoz(Status st, Field<4> options) override;
  void fdend(Status st) override;
  void fdsetkey(Status st, In<3> key, In<1> extended, In<3> function) override;
  void fdgetkey(Status st, In<4> timeout, Field<1> value, Field<3> function, Field<3> exit_code,
                Field<4> pointer) override;
  void fdclearkey(Status st) override;
  void fdgetcolor(Status st, Field<1> attribute) override;
  void fdsetcolor(Status st, In<1> attribute) override;
  void fdputvalue(Status st, MaskBytes mask, In<80> value) override;
  void fdgetvalue(Status st, MaskBytes mask, Field<80> value) override;
  void fdshowfield(Status st, MaskBytes mask) override;
  void fdbutdown(Status st, Field<4> position, MaskBytes mask, In<256> name) override;
  void fdshowrest(Status st, Field<4> position, MaskBytes mask) override;
  void fdshowform(Status st, Field<4> position, MaskBytes mask) override;
  void fdhidescreen(Status st) override;
  void fdshowscreen(Status st) override;
  void fdfindstart(Status st) override;
  void fdfindnext(Status st, Field<4> position, MaskBytes mask, Field<256> name, Field<1> kind) override;
  void fdtestposition(Status st, Field<4> position, MaskBytes mask, In<4> pointer, Field<256> name,
                      Field<2> entry_index, Field<1> kind) override;
  void fduserentry(Status st, In<4> timeout, Field<4> position, MaskBytes mask, In<256> name, Field<3> exit_code,
                   Field<4> pointer, Field<2> entry_index, Field<1> kind) override;
  void fdgetscreen(Status st, ScreenImage image) override;
  void fdputscreen(Status st, ConstScreenImage image) override;
  void fdstartenv(Status st) override;
  void fdreadenv(Status st, Field<128> line) override;

  [[nodiscard]] std::int32_t time_of_day_cs() override;
  void console_line(std::string_view cp437) override;
  std::uint8_t console_read() override;
  void pause(std::int64_t cs) override;
  // A module cannot end its caller's run: its call ends (CallerRunEnded).
  [[noreturn]] void end_run(int exit_code) override;
  // Modules load no modules of their own.
  bool call_module(std::string_view file_name, std::span<char> parameter) override;

 private:
  // Calls one entry when the table has it; throws CallerRunEnded when it answers so.
  template <class Entry, class... A>
  void call(Status st, Entry entry, A... args);

  const OrdalisEngineEntries& t_;
  bool complete_;
};

}  // namespace forms::access
