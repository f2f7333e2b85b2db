// A TSK MK-130/MK-150 file: one header record, then a level per row (.CTD).
#include "main_sequence_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr profsnd::fuzzing::FuzzCase kCase{.input_name = "FUZZ.CTD", .first_answers = "1\n"};
  profsnd::fuzzing::run_main_sequence_on(kCase, data, size);
  return 0;
}
