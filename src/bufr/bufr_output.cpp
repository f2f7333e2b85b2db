// Writing the BUFR file. Like the report it goes through a temporary file
// renamed over the old one, so a failed write leaves the previous message
// whole.
#include "bufr/bufr_output.h"

#include <cstring>

#include "bufr/bufr_message.h"
#include "platform/files.h"
#include "runtime/console_records.h"
#include "runtime/run_stop.h"

namespace profsnd {

namespace {

[[noreturn]] void fail(Run& run, const std::string& reason, const std::string& name) {
  Console& c = run.console();
  write_record(c, " *** ERROR " + reason);
  write_record(c, " *** ERROR Writing File: " + name);
  stop_program(1, "Return code 1");
}

}  // namespace

std::string bufr_file_name(const StationHeader& h) {
  return std::string(h.output_name.trimmed()) + ".bufr";
}

void write_bufr_output(Run& run) {
  std::string why;
  const EccodesApi* api = load_eccodes(why);
  write_bufr_output(run, api, why);
}

void write_bufr_output(Run& run, const EccodesApi* api, const std::string& why) {
  const std::string name = bufr_file_name(run.header);
  if (!api)
    fail(run,
         "BUFR output needs the ecCodes library (Debian package " + std::string(kEccodesPackage) +
             "): " + why,
         name);
  BufrMessagePlan plan = plan_bufr_message(run);
  // A message that would name no ship is not made; the report stands.
  if (!plan.no_message.empty()) {
    write_record(run.console(), plan.no_message);
    return;
  }
  for (const std::string& note : plan.notes) write_record(run.console(), note);
  std::string reason;
  std::string bytes = encode_bufr_message(*api, plan, reason);
  if (bytes.empty()) fail(run, "Encoding the BUFR message: " + reason, name);
  if (int error = write_file_replacing(name, bytes); error != 0)
    fail(run, "BUFR file not written: " + std::string(std::strerror(error)), name);
  run.written_message = name;
  write_record(run.console(), FreeForm() << "BUFR output is:" << name);
}

}  // namespace profsnd
