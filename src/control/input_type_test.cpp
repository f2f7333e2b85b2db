/*
 * Checks how input_type_of sorts names by their ending and by whether the file's own name has a
 * dot. The names are in capitals because the function compares letters exactly and converts none.
 */
#include "control/input_type.h"

#include <gtest/gtest.h>

namespace profsnd {
namespace {

TEST(InputType, DecidedOnTheLastThreeCharacters) {
  // TESTEDF needs no dot, since EDF is tested before the dot is looked for. SHIP1.ED has a dot but
  // no known ending, so it falls through to fixed.
  struct {
    const char* name;
    InputType type;
  } cases[] = {
      {"SHIP1.EDF", InputType::sippican}, {"TESTEDF", InputType::sippican},
      {"SHIP1.CSV", InputType::tsk},      {"SHIP1.DAT", InputType::tsk},
      {"SHIP1", InputType::seabird},      {"DIR\\SHIP1", InputType::seabird},
      {"SHIP1.TXT", InputType::fixed},    {"SHIP1.ED", InputType::fixed},
      {"A.EDF.TXT", InputType::fixed},
      // A dot in a folder's name is no extension of the file.
      {"../CASTS/SHIP1", InputType::seabird}, {"CRUISE.2024/SHIP1", InputType::seabird},
      {"..\\SHIP1", InputType::seabird},       {"CRUISE.2024/SHIP1.TXT", InputType::fixed},
      {"CRUISE.2024/STN1.CNV", InputType::seabird_cnv},
  };
  for (const auto& c : cases) EXPECT_EQ(input_type_of(c.name), c.type) << c.name;
}

TEST(InputType, FilesOfTodaysDeckUnitsNeedADotInTheName) {
  // STNCTD and STNCNV return as pairs before the CTD and CNV endings are tried.
  struct {
    const char* name;
    InputType type;
  } cases[] = {
      {"XCTD-SZ07120220620_ALL.CTD", InputType::tsk}, {"CAST1.XBT", InputType::tsk},
      {"PIRA001.CNV", InputType::seabird_cnv},        {"STNCTD", InputType::seabird},
      {"STNCNV", InputType::seabird},                 {"SBE37SM-DERIVED.ASC", InputType::fixed},
  };
  for (const auto& c : cases) EXPECT_EQ(input_type_of(c.name), c.type) << c.name;
}

}  // namespace
}  // namespace profsnd
