// The real clock, speaker, printer port and command processor.
#pragma once

#include <string>

#include "platform/console/console.h"
#include "platform/os/services.h"

namespace profsnd {

// Waits use the real clock, so there is no delay loop to calibrate.
class SystemClock : public Clock {
 public:
  DateTime now_gmt() override;
  void delay_ms(int milliseconds) override;
};

// The terminal bell stands in for the PC speaker: a tone above 18 Hz rings
// the bell once when it starts. The divisor the PC timer would be loaded
// with is kept for what the tone would have been.
class BellSpeaker : public Speaker {
 public:
  explicit BellSpeaker(Console& console) : console_(console) {}
  void sound_on(int frequency_hz) override;
  void sound_off() override { on_ = false; }
  bool on() const { return on_; }
  int divisor() const { return divisor_; }

 private:
  Console& console_;
  bool on_ = false;
  int divisor_ = 0;
};

// The first printer port, from the printer setting (PROFSND_PRINTER):
// - "|command" or a text with blanks that names no existing file: a command
//   run through /bin/sh that gets the bytes on its standard input, one
//   command per print job (for example "lp -d ship");
// - a bare name found as a program on PATH (for example "lp"): the same;
// - anything else: a device or file, bytes appended.
// No setting means no printer. search_path is the PATH the programs are
// looked for on.
class ConfiguredPrinter : public PrinterPort {
 public:
  explicit ConfiguredPrinter(std::string target, std::string_view search_path = "/usr/bin:/bin");
  ~ConfiguredPrinter() override;
  ConfiguredPrinter(const ConfiguredPrinter&) = delete;
  ConfiguredPrinter& operator=(const ConfiguredPrinter&) = delete;

  bool configured() const override { return !target_.empty(); }
  int status() override;
  void put_char(std::uint8_t byte) override;
  // Ends the job: the device or file is closed, a command gets the end of
  // its input and is waited for.
  void end_job() override;
  const std::string& target() const { return target_; }
  bool is_command() const { return is_command_; }

 private:
  bool open_target();

  std::string target_;
  bool is_command_ = false;
  int fd_ = -1;
  int child_ = -1;
  bool failed_ = false;
};

// Runs commands through the user's shell (SHELL, else /bin/sh), with the
// console's terminal handed over while the command runs.
class SystemShell : public Shell {
 public:
  static constexpr std::size_t kCommandLength = 76;
  // user_shell: the SHELL of the environment (empty when unset).
  SystemShell(Console& console, std::string user_shell) : console_(console), user_shell_(std::move(user_shell)) {}
  int run_command(std::string_view command) override;
  // The shell that run_command uses: the user's when it can run, else
  // /bin/sh; empty when there is none.
  static std::string shell_path(const std::string& user_shell);

 private:
  Console& console_;
  std::string user_shell_;
};

}  // namespace profsnd
