// The Sea-Bird pair whose data file is the comma-separated export with its
// heading of short names (seeded with such files; the same cut as the pair).
#include "main_sequence_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr profsnd::fuzzing::FuzzCase kCase{.input_name = "FUZZ"};
  profsnd::fuzzing::run_main_sequence_on(kCase, data, size);
  return 0;
}
