// The machine services besides the console: clock, speaker, printer port and
// command processor. Each is a small interface with a real implementation
// (system_services.cpp and the terminal back end) and fakes in the tests.
#pragma once

#include <cstdint>
#include <string_view>

namespace profsnd {

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now_gmt() = 0;
  virtual void delay_ms(int milliseconds) = 0;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void sound_on(int frequency_hz) = 0;
  virtual void sound_off() = 0;
};

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // True when a printer target is configured at all.
  virtual bool configured() const = 0;
  // 0 when the printer can take bytes now, -1 otherwise.
  virtual int status() = 0;
  virtual void put_char(std::uint8_t byte) = 0;
  // The bytes of one print job are all sent: a spool command can print them.
  virtual void end_job() {}
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Runs a command line through the command processor; 0 on success, else
  // the error code of starting it.
  virtual int run_command(std::string_view command) = 0;
};

class Console;
class GraphicsKit;

// Everything the logic reaches of the machine, passed in with the run.
struct Platform {
  Console* console = nullptr;
  Clock* clock = nullptr;
  Speaker* speaker = nullptr;
  PrinterPort* printer = nullptr;
  Shell* shell = nullptr;
  GraphicsKit* graphics = nullptr;
};

}  // namespace profsnd
