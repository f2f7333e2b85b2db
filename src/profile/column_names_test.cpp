/*
 * Exercises column choice and row reading as a pair: each list of names gives a DataColumns, and
 * the rows handed to level_from_fields must keep the order of those names, because the stored
 * indexes address the fields directly.
 */
#include "profile/column_names.h"

#include <gtest/gtest.h>

namespace profsnd {
namespace {

TEST(ColumnNames, TheFirstNameOfEachListWinsAndPressureBeatsDepth) {
  // PIRA001.cnv: two temperatures, two conductivities, pressure and depth.
  DataColumns c = find_data_columns({"scan", "timeJ", "dz/dtM", "prDM", "t090C", "t190C", "c0S/m",
                                     "c1S/m", "sbeox0V", "depSM", "flag"});
  EXPECT_EQ(c.pressure, 3);
  EXPECT_EQ(c.depth, 9);
  EXPECT_EQ(c.vertical(), 3);
  EXPECT_EQ(c.vertical_code(), 'D');
  // The order in the file decides, not the order of the name table: t090C at 4 comes before t190C
  // at 5, as c0S/m at 6 does before c1S/m at 7.
  EXPECT_EQ(c.temperature, 4);
  EXPECT_EQ(c.conductivity, 6);
  EXPECT_DOUBLE_EQ(c.conductivity_to_ms, 10.0);
  EXPECT_EQ(c.salinity, -1);
  EXPECT_TRUE(c.derives_salinity());

  // BED0302.CNV, the old SEASOFT names.
  c = find_data_columns({"scan", "timeS", "pr", "depS", "t068", "sal00", "flag"});
  EXPECT_EQ(c.pressure, 2);
  EXPECT_EQ(c.temperature, 4);
  // The table entry 0 for t068 marks the temperature scale and is not a factor.
  EXPECT_FALSE(c.temperature_its90);
  EXPECT_EQ(c.salinity, 5);
  EXPECT_FALSE(c.derives_salinity());
}

TEST(ColumnNames, UnitsAreInTheNamesSoOnlyExactNamesMatch) {
  // Depth in feet is converted; pressure in psi and Fahrenheit are not taken.
  DataColumns c = find_data_columns({"prDE", "depSF", "t090F", "tv290C", "c0uS/cm"});
  EXPECT_EQ(c.pressure, -1);
  EXPECT_EQ(c.depth, 1);
  EXPECT_EQ(c.vertical_code(), 'M');
  EXPECT_DOUBLE_EQ(c.depth_to_metres, 0.3048);
  EXPECT_EQ(c.temperature, 3);
  EXPECT_DOUBLE_EQ(c.conductivity_to_ms, 0.001);
  // 100 ft * 0.3048 gives 30.48 m, which also serves as the pressure, and 40000 * 0.001 gives 40
  // mS/cm. Fields 0 and 2 belong to unmatched names and are never read.
  auto level = level_from_fields(c, {"1", "100.0", "50", "12.5", "40000"}, std::nullopt);
  ASSERT_TRUE(level);
  EXPECT_FLOAT_EQ(level->depth, 30.48f);
  EXPECT_FLOAT_EQ(level->temperature, 12.5f);
  EXPECT_GT(level->salinity, 30.0f);  // 40 mS/cm at 12.5 degrees is sea water
}

TEST(ColumnNames, FilesThatCannotMakeAProfileAreRefused) {
  EXPECT_EQ(missing_column_message(find_data_columns({"prDM", "c0S/m", "sal00"}), "A.CNV"),
            " *** ERROR No temperature column in: A.CNV");
  EXPECT_EQ(missing_column_message(find_data_columns({"scan", "t090C", "sal00"}), "A.CNV"),
            " *** ERROR No pressure or depth column in: A.CNV");
  // Salinity and conductivity are optional, so their absence is no reason to refuse.
  EXPECT_EQ(missing_column_message(find_data_columns({"depSM", "t090C"}), "A.CNV"), "");
  EXPECT_TRUE(find_data_columns({"depSM", "t090C"}).temperature_only());
}

TEST(ColumnNames, RowsWithMissingFieldsOrTheBadFlagArePassedOver) {
  DataColumns c = find_data_columns({"prDM", "t090C", "sal00"});
  // The match tolerance is relative, here about 1e-34, so a measured 0.0 still counts as a value.
  const std::optional<double> flag = -9.990e-29;
  EXPECT_TRUE(level_from_fields(c, {"2.0", "13.5", "35.1"}, flag));
  EXPECT_FALSE(level_from_fields(c, {"2.0", "-9.990e-29", "35.1"}, flag));
  EXPECT_FALSE(level_from_fields(c, {"2.0", "13.5", "   "}, flag));
  // Index 2 lies past the two fields, and the bounds check turns that into a missing value.
  EXPECT_FALSE(level_from_fields(c, {"2.0", "13.5"}, flag));
  EXPECT_FALSE(level_from_fields(c, {"2.0", "abc", "35.1"}, flag));
}

TEST(ColumnNames, SalinityFromConductivityUsesTheIpts68Temperature) {
  // A row of missing_whitespace.cnv (its sal00 column says 67.2488).
  DataColumns c = find_data_columns({"prdM", "t090C", "c0uS/cm"});
  // 73566.0 * 0.001 gives 73.566 mS/cm. Passing 13.5520 on without the conversion to IPTS-68 would
  // move the salinity beyond the 1e-4 allowed.
  auto level = level_from_fields(c, {"0.083", "13.5520", "73566.0"}, std::nullopt);
  ASSERT_TRUE(level);
  EXPECT_NEAR(level->salinity, 67.2488f, 1e-4);
}

}  // namespace
}  // namespace profsnd
