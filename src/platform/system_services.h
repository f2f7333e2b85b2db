// The real clock, speaker, printer port and command processor.
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/services.h"

namespace profsnd {

class SystemClock : public Clock {
 public:
  DateTime now_gmt() override;
  void delay_ms(int milliseconds) override;
};

// The terminal bell stands in for the PC speaker: a tone above 18 Hz rings
// the bell once.
class BellSpeaker : public Speaker {
 public:
  explicit BellSpeaker(Console& console) : console_(console) {}
  void sound_on(int frequency_hz) override;
  void sound_off() override { on_ = false; }

 private:
  Console& console_;
  bool on_ = false;
};

// The first printer port, from the setting PROFSND_PRINTER: a device or file
// name (bytes appended), or "|command" / a command with arguments to pipe
// the bytes to. No setting means no printer.
class ConfiguredPrinter : public PrinterPort {
 public:
  explicit ConfiguredPrinter(std::string target);
  ~ConfiguredPrinter() override;
  bool configured() const override { return !target_.empty(); }
  int status() override;
  void put_char(std::uint8_t byte) override;
  // Sends what was put so far, for a command target as one job.
  void finish_job();
  const std::string& target() const { return target_; }
  bool is_command() const { return is_command_; }

 private:
  std::string target_;
  bool is_command_ = false;
  std::string pending_;
};

// Runs commands through the user's shell (SHELL, else /bin/sh), with the
// console's terminal handed over while the command runs.
class SystemShell : public Shell {
 public:
  explicit SystemShell(Console& console) : console_(console) {}
  int run_command(std::string_view command) override;

 private:
  Console& console_;
};

}  // namespace profsnd
