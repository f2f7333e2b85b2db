// Making the BUFR file. Like the report it goes through a temporary file
// renamed over the old one, so a failed write never leaves half a message.
#include "bufr/bufr_output.h"

#include "bufr/bufr_message.h"
#include "runtime/console_records.h"
#include "runtime/run_stop.h"

namespace profsnd {

// Turns a run into a BUFR message held in memory and hands it to the output stage as a product.
// Making it ends in one of three ways: bytes are set, failure is set (no library, or the encoding
// failed), or refusal is set because the plan gave a reason for no message. That outcome is copied
// field by field into a Product, and the write path passes it on as a set of one, stopping with
// code 1 if a product failed. The overloads without a library load ecCodes first and pass its
// reason on.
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
  // Must come before planning, which dereferences api. The name is already set, so the failure can
  // still be shown against its file.
  if (!api) {
    out.failure = "BUFR output needs the ecCodes library (Debian package " +
                  std::string(kEccodesPackage) + "): " + why;
    return out;
  }
  BufrMessagePlan plan = plan_bufr_message(*api, run);
  // A message that would name no ship is not made; the report stands.
  if (!plan.no_message.empty()) {
    out.notes = plan.notes;
    out.notes.push_back(" BUFR: no message: " + plan.no_message + ".");
    out.notes.push_back(" The call sign comes from argument D, --call-sign or the call-sign setting.");
    out.refusal = plan.no_message;
    return out;
  }
  // Taken over before encoding, so the notes and the remark are kept even when the encoding fails.
  out.notes = plan.notes;
  out.remark = plan.remark;
  std::string reason;
  std::string bytes = encode_bufr_message(*api, plan, reason);
  // An empty string is how the encoder reports failure. bytes then stays without a value, so a set
  // bytes is never empty.
  if (bytes.empty()) out.failure = "Encoding the BUFR message: " + reason;
  else out.bytes = std::move(bytes);
  return out;
}

Product bufr_product(const BufrOutput& message) {
  Product p;
  p.kind = "message";
  p.label = "BUFR";
  p.what = "BUFR file";
  p.name = message.name;
  p.bytes = message.bytes;
  p.failure = message.failure;
  p.refusal = message.refusal;
  p.records = message.notes;
  p.remark = message.remark;
  return p;
}

Product unasked_bufr_product(const StationHeader& h) {
  BufrOutput nothing;
  nothing.name = bufr_file_name(h);
  Product p = bufr_product(nothing);
  // With no bytes, failure or refusal to go by, asked is what tells this product from one that was
  // wanted.
  p.asked = false;
  return p;
}

void write_bufr_output(Run& run) {
  std::string why;
  const EccodesApi* api = load_eccodes(why);
  write_bufr_output(run, api, why);
}

void write_bufr_output(Run& run, const EccodesApi* api, const std::string& why) {
  if (write_products(run, {bufr_product(make_bufr_output(run, api, why))}).any_failed)
    stop_program(1, "Return code 1");
}

}  // namespace profsnd
