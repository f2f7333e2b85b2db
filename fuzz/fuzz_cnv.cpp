// A Sea-Bird .cnv file: header keys, column names, *END*, the data rows.
#include "main_sequence_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr profsnd::fuzzing::FuzzCase kCase{.input_name = "FUZZ.CNV"};
  profsnd::fuzzing::run_main_sequence_on(kCase, data, size);
  return 0;
}
