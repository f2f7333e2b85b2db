// Making and writing the BUFR file. Like the report it goes through a
// temporary file renamed over the old one, so a failed write never leaves
// half a message.
#include "bufr/bufr_output.h"

#include <cstring>

#include "bufr/bufr_message.h"
#include "runtime/console_records.h"
#include "runtime/run_stop.h"

namespace profsnd {

namespace {

[[noreturn]] void fail(Run& run, const std::vector<std::string>& reasons, const std::string& name) {
  run.message_refusal = reasons.empty() ? "not written" : reasons.front();
  Console& c = run.console();
  for (const std::string& reason : reasons) write_record(c, " *** ERROR " + reason);
  write_record(c, " *** ERROR Writing File: " + name);
  stop_program(1, "Return code 1");
}

}  // namespace

std::string bufr_file_name(const StationHeader& h) {
  return h.output_name + ".bufr";
}

BufrOutput make_bufr_output(Run& run) {
  std::string why;
  const EccodesApi* api = load_eccodes(why);
  return make_bufr_output(run, api, why);
}

BufrOutput make_bufr_output(Run& run, const EccodesApi* api, const std::string& why) {
  BufrOutput out;
  out.name = bufr_file_name(run.header);
  if (!api) {
    out.failure = "BUFR output needs the ecCodes library (Debian package " +
                  std::string(kEccodesPackage) + "): " + why;
    return out;
  }
  BufrMessagePlan plan = plan_bufr_message(run);
  // A message that would name no ship is not made; the report stands.
  if (!plan.no_message.empty()) {
    out.notes = plan.notes;
    out.notes.push_back(" BUFR: no message: " + plan.no_message + ".");
    out.notes.push_back(" The call sign comes from argument D, --call-sign or the call-sign setting.");
    out.refusal = plan.no_message;
    return out;
  }
  out.notes = plan.notes;
  std::string reason;
  std::string bytes = encode_bufr_message(*api, plan, reason);
  if (bytes.empty()) out.failure = "Encoding the BUFR message: " + reason;
  else out.bytes = std::move(bytes);
  return out;
}

SetFile bufr_output_file(const BufrOutput& message) { return {message.name, message.bytes}; }

void finish_bufr_output(Run& run, const BufrOutput& message, const FileWritten& written) {
  for (const std::string& note : message.notes) write_record(run.console(), note);
  if (!message.failure.empty()) fail(run, {message.failure}, message.name);
  if (!message.bytes) {
    run.message_refusal = message.refusal;
    return;
  }
  if (written.failed_at == WriteStep::renaming)
    fail(run, rename_failure_lines(written, message.name), message.name);
  if (!written.ok())
    fail(run, {"BUFR file not written: " + std::string(std::strerror(written.error))}, message.name);
  run.written_message = message.name;
  write_record(run.console(), FreeForm() << "BUFR output is:" << message.name);
}

void write_bufr_output(Run& run) {
  std::string why;
  const EccodesApi* api = load_eccodes(why);
  write_bufr_output(run, api, why);
}

void write_bufr_output(Run& run, const EccodesApi* api, const std::string& why) {
  BufrOutput message = make_bufr_output(run, api, why);
  FileWritten written;
  if (message.bytes) written = write_file_set({bufr_output_file(message)})[0];
  finish_bufr_output(run, message, written);
}

}  // namespace profsnd
