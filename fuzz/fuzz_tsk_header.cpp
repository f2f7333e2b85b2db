// A TSK digital XCTD file with the header layout of lines (.CSV).
#include "main_sequence_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr profsnd::fuzzing::FuzzCase kCase{.input_name = "FUZZ.CSV", .first_answers = "1\n"};
  profsnd::fuzzing::run_main_sequence_on(kCase, data, size);
  return 0;
}
