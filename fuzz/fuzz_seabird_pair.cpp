// The Sea-Bird pair: the header, the mark line, then the 11-column data file.
#include "main_sequence_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr profsnd::fuzzing::FuzzCase kCase{.input_name = "FUZZ"};
  profsnd::fuzzing::run_main_sequence_on(kCase, data, size);
  return 0;
}
