// A fixed-column profile file (any other extension), in metres, with salinity.
#include "main_sequence_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr profsnd::fuzzing::FuzzCase kCase{.input_name = "FUZZ.TXT"};
  profsnd::fuzzing::run_main_sequence_on(kCase, data, size);
  return 0;
}
