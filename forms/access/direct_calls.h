#pragma once
// The engine calls of a program of the executable: the run's engine and machine, called
// directly. A loadable module called from here reaches both through the engine's C entry
// table; a run that ends inside the module ends here once the module has returned.
#include "forms/access/engine_calls.h"

namespace platform {
class Machine;
}

namespace forms::access {

class DirectEngineCalls final : public EngineCalls {
 public:
  // `engine` null: the engine could not be loaded; every entry point answers "99".
  DirectEngineCalls(platform::Machine& machine, Rarevoz* engine) : machine_(machine), engine_(engine) {}

  [[nodiscard]] bool engine_loaded() const override { return engine_ != nullptr; }
  [[nodiscard]] platform::Machine& machine() const { return machine_; }
  [[nodiscard]] Rarevoz* engine() const { return engine_; }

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
  bool find_named(Status st, Field<4> position, MaskBytes mask, In<256> wanted, Field<256> name, Field<1> kind,
                  int steps, int restarts) override;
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
  [[noreturn]] void end_run(int exit_code) override;
  bool call_module(std::string_view file_name, std::span<char> parameter) override;

 private:
  template <class F>
  void call(Status st, F&& f);

  platform::Machine& machine_;
  Rarevoz* engine_;
};

}  // namespace forms::access
