// Any single-file input type with --bufr: the report and the BUFR message
// beside it. The first byte picks the type (its value modulo 5: fixed-column,
// .cnv, TSK header, TSK record, MK21 export); the rest is the file.
#include "main_sequence_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using profsnd::fuzzing::FuzzCase;
  static constexpr FuzzCase kCases[] = {
      {.input_name = "FUZZ.TXT", .bufr = true},
      {.input_name = "FUZZ.CNV", .bufr = true},
      {.input_name = "FUZZ.CSV", .first_answers = "1\n", .bufr = true},
      {.input_name = "FUZZ.CTD", .first_answers = "1\n", .bufr = true},
      {.input_name = "FUZZ.EDF", .bufr = true},
  };
  if (size == 0) return 0;
  profsnd::fuzzing::run_main_sequence_on(kCases[data[0] % 5], data + 1, size - 1);
  return 0;
}
