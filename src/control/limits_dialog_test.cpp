/*
 * Drives the limits dialog with typed answers and checks the rows it writes, the tolerances left
 * in the run header and the limits left in the run. A pass takes its input in a fixed order:
 * temperature tolerance, salt tolerance, the yes/no question and, after N, ten limit rows. The
 * answer strings follow that order, and a tolerance accepted from argument F or G uses up no line.
 * Tests with arguments call read_command_line before the dialog; setting argument_count to -1
 * afterwards stands for the operator's request to change tolerances, so F and G are no longer
 * taken.
 */
#include "control/limits_dialog.h"

#include <gtest/gtest.h>

#include "control/command_line.h"
#include "platform/console/batch_console.h"
#include "runtime/run_stop.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::TestRun;

TEST(AskLimit, RowLayout) {
  struct Case {
    const char* label;
    float actual, value;
    const char* row;
  };
  // The transcript lacks the leading blank with which a row is built, leaving 20 + 1 + 9 + 8 + 2 =
  // 40 characters. -99999.00 just fills its nine columns; 12345678.00 needs eleven of nine and
  // -100000.00 ten of eight, which gives 9 + 8 = 17 asterisks. A label longer than 20 characters
  // is cut, so the columns stay in line.
  const Case cases[] = {
      {"Minimum depth", 0.0f, 2.0f, "       Minimum depth      0.00    2.00  "},
      {"Minimum salinity   ", 34.5f, 32.0f, " Minimum salinity        34.50   32.00  "},
      {"Maximum depth", 99999.0f, 1100.0f, "       Maximum depth  99999.00 1100.00  "},
      {"Min salt grad/meter", -99999.0f, -3.0f, " Min salt grad/meter -99999.00   -3.00  "},
      // Too wide for its field: asterisks.
      {"Temp tolerance", 12345678.0f, -100000.0f, "      Temp tolerance *****************  "},
      {"A label of over twenty", 0.0f, 0.0f, "A label of over twen      0.00    0.00  "},
  };
  for (const auto& c : cases) {
    TestRun t("\n");
    float value = c.value;
    ask_limit(t.run, c.label, c.actual, value);
    EXPECT_EQ(t.transcript(), std::string(c.row) + "\n") << c.label;
    // ENTER returns the stored default, not what the row displays, so the value survives even
    // where asterisks were shown.
    EXPECT_EQ(value, c.value);
  }
}

TEST(AskLimit, Entries) {
  // Blanks inside a number are skipped, so "1 5" is 15. Eight characters are read, so 123456789
  // loses its last digit. Tabs alone count as ENTER and keep the 2.0 already in v instead of
  // reading as 0.
  const std::pair<const char*, float> cases[] = {
      {"\n", 2.0f},        {"        \n", 2.0f}, {"\t\t\n", 2.0f},      {"1 5\n", 15.0f},
      {"1e2\n", 100.0f},
      {"-2.5\n", -2.5f},   {" 7\n", 7.0f},       {"123456789\n", 12345678.0f},
      {"1.5E-1\n", 0.15f},
  };
  for (const auto& [entry, value] : cases) {
    TestRun t(entry);
    float v = 2.0f;
    ask_limit(t.run, "Minimum depth", 0.0f, v);
    EXPECT_FLOAT_EQ(v, value) << entry;
  }
}

TEST(AskLimit, BadEntryWritesTheRowAgain) {
  // abc and 1.2.3 are not numbers; 1e99 is one but exceeds the largest float, so read_limit_entry
  // gives nothing for it either. Unlike a tolerance, a limit is asked again without an error
  // record, hence four bare rows.
  TestRun t("abc\n1.2.3\n1e99\n5\n");
  float v = 2.0f;
  ask_limit(t.run, "Minimum depth", 0.0f, v);
  EXPECT_EQ(v, 5.0f);
  const std::string row = "       Minimum depth      0.00    2.00  \n";
  EXPECT_EQ(t.transcript(), row + row + row + row);
}

TEST(AskLimit, EndOfInputStopsInsteadOfAskingForever) {
  // The single line is a bad entry, so the row is asked again with no input left. The stop comes
  // from reading that answer and is what ends the loop.
  TestRun t("abc\n");
  float v = 2.0f;
  EXPECT_THROW(ask_limit(t.run, "Minimum depth", 0.0f, v), RunStop);
}

// The rows follow the index order of run.limits, since the dialog uses one index for the names,
// the actual values and the limits. The actual values are 0.00 because these runs have processed
// no profile.
const char* const kLimitRows =
    "**** Set min=max to eliminate test.  ****\n"
    "Limit                  Actual     Default (Enter value or ENTER for Default)\n"
    "       Minimum depth      0.00    2.00  \n"
    "       Maximum depth      0.00 1100.00  \n"
    " Minimum temperature      0.00   -2.00  \n"
    " Maximum temperature      0.00   34.00  \n"
    " Min temp grad/meter      0.00   -2.00  \n"
    " Max temp grad/meter      0.00    1.50  \n"
    " Minimum salinity         0.00   32.00  \n"
    " Maximum salinity         0.00   37.00  \n"
    " Min salt grad/meter      0.00   -3.00  \n"
    " Max salt grad/meter      0.00    3.00  \n";

TEST(LimitsDialog, FirstPassWithEnterOnEveryRow) {
  // Two ENTERs for the tolerances, N for the question, then one ENTER for each of the ten limits.
  TestRun t("\n\nn\n" + std::string(10, '\n'));
  // Values of 9.0 left in the run show that the dialog puts the settings' limits in place before
  // it asks the first row.
  t.run.limits.value.fill(9.0f);
  run_limits_dialog(t.run);
  EXPECT_EQ(t.transcript(), std::string("      Temp tolerance      0.01    0.01  \n"
                                        "      Salt tolerance      0.04    0.04  \n"
                                        "\nShow entire trace(Y/N)>N\n") +
                                kLimitRows);
  EXPECT_EQ(t.run.limits.value, kDefaultLimits);
  EXPECT_FLOAT_EQ(t.run.header.temp_tolerance, 0.01f);
  EXPECT_FLOAT_EQ(t.run.header.salt_tolerance, 0.04f);
}

TEST(LimitsDialog, EntireTraceSwitchesEveryLimitOff) {
  // After Y the dialog returns before the limit rows, so no more input is needed.
  TestRun t("\n\ny\n");
  run_limits_dialog(t.run);
  EXPECT_EQ(t.run.limits.value, (std::array<float, 10>{}));
  EXPECT_EQ(t.transcript().find("Set min=max"), std::string::npos);
}

TEST(LimitsDialog, EntriesGoIntoTheLimitsInTheirOrder) {
  // After N come 5, 5, seven ENTERs and -1, so the last entry lands on the tenth row, the maximum
  // salt gradient. Equal minimum and maximum depths are accepted as entered.
  TestRun t("\n\nn\n5\n5\n\n\n\n\n\n\n\n-1\n");
  run_limits_dialog(t.run);
  auto expected = kDefaultLimits;
  expected[kMinDepth] = 5.0f;
  expected[kMaxDepth] = 5.0f;
  expected[kMaxSaltGrad] = -1.0f;
  EXPECT_EQ(t.run.limits.value, expected);
}

TEST(LimitsDialog, NextPassShowsTheLastValuesAndOffersTheDefaultsAgain) {
  // First pass: two tolerances, N, 7 and nine ENTERs. Second pass: two ENTERs, N and ten ENTERs.
  // With a line too few the run would stop at the end of the input.
  TestRun t("0.02\n.1\nn\n7\n" + std::string(9, '\n') + "\n\nn\n" + std::string(10, '\n'));
  run_limits_dialog(t.run);
  EXPECT_FLOAT_EQ(t.run.header.temp_tolerance, 0.02f);
  EXPECT_FLOAT_EQ(t.run.header.salt_tolerance, 0.1f);
  EXPECT_EQ(t.run.limits[kMinDepth], 7.0f);

  // The last profile's extremes, then the sentinels of an empty data section.
  t.run.actuals[kMinDepth] = 99999.0f;
  t.run.actuals[kMaxDepth] = -99999.0f;
  t.run.actuals[kMinSalt] = 34.567f;
  // The transcript grows over both passes, so its present length marks where the second one
  // begins.
  const std::size_t before = t.transcript().size();
  run_limits_dialog(t.run);
  const std::string second = t.transcript().substr(before);
  EXPECT_NE(second.find("      Temp tolerance      0.02    0.01  \n"
                        "      Salt tolerance      0.10    0.04  \n"),
            std::string::npos)
      << second;
  EXPECT_NE(second.find("       Minimum depth  99999.00    2.00  \n"
                        "       Maximum depth -99999.00 1100.00  \n"),
            std::string::npos);
  EXPECT_NE(second.find(" Minimum salinity        34.57   32.00  \n"), std::string::npos);
  EXPECT_EQ(t.run.limits.value, kDefaultLimits);
  // ENTER takes the default 0.01 although the row showed 0.02 as the actual value: an entry lasts
  // for one pass.
  EXPECT_FLOAT_EQ(t.run.header.temp_tolerance, 0.01f);
}

TEST(LimitsDialog, AToleranceWithoutAPointSaysHowItWasRead) {
  // The record depends on the missing point, not on the value: 1000 is read as 1000 / 1000 = 1 and
  // reported, while "1." has a point and gives no record. The value is printed with %g, which
  // drops trailing zeros, so 40 is reported as 0.04.
  const struct {
    const char* f;
    const char* g;
    float temp, salt;
    const char* records;
  } cases[] = {
      {"1", "40", 0.001f, 0.04f, "Temp tolerance 1 read as 0.001\nSalt tolerance 40 read as 0.04\n"},
      {"12", ".04", 0.012f, 0.04f, "Temp tolerance 12 read as 0.012\n"},
      {"0.01", "1.", 0.01f, 1.0f, ""},
      {"1000", "0.5", 1.0f, 0.5f, "Temp tolerance 1000 read as 1\n"},
  };
  for (const auto& c : cases) {
    // Both tolerances come from arguments, so the yes/no question is the one thing left to answer.
    TestRun t("y\n");
    t.run.arguments = {"profsnd", "SHIP1.TXT", "M", "Y", "ABC", "OUT.DAT", c.f, c.g};
    read_command_line(t.run);
    run_limits_dialog(t.run);
    EXPECT_FLOAT_EQ(t.run.header.temp_tolerance, c.temp) << c.f;
    EXPECT_FLOAT_EQ(t.run.header.salt_tolerance, c.salt) << c.g;
    EXPECT_EQ(t.transcript(), std::string(c.records) + "\nShow entire trace(Y/N)>Y\n") << c.f;
  }
}

TEST(LimitsDialog, ArgumentsFAndGOnTheFirstPassOnly) {
  // The first y ends the first pass; the two ENTERs and the second y belong to the pass after the
  // change request.
  TestRun t("y\n\n\ny\n");
  t.run.arguments = {"profsnd", "SHIP1.TXT", "M", "Y", "ABC", "OUT.DAT", "1", ".1"};
  read_command_line(t.run);
  run_limits_dialog(t.run);
  EXPECT_FLOAT_EQ(t.run.header.temp_tolerance, 0.001f);
  EXPECT_FLOAT_EQ(t.run.header.salt_tolerance, 0.1f);
  // Without a point the implied decimals apply, and a record says so.
  EXPECT_EQ(t.transcript(), "Temp tolerance 1 read as 0.001\n\nShow entire trace(Y/N)>Y\n");

  // After the change request the rows are shown, the argument values as
  // actual values.
  t.run.argument_count = -1;
  run_limits_dialog(t.run);
  // The tolerance 0.001 appears as 0.00 because the rows have two decimals; the header holds the
  // full value until the row is answered.
  EXPECT_NE(t.transcript().find("      Temp tolerance      0.00    0.01  \n"
                                "      Salt tolerance      0.10    0.04  \n"),
            std::string::npos)
      << t.transcript();
}

// The run's settings are the defaults of every pass; F wins over the
// settings' temperature tolerance on the first pass.
TEST(LimitsDialog, SettingsAreTheRowsDefaults) {
  // First pass: F supplies the temperature tolerance, so the first ENTER goes to the salt row,
  // followed by N and ten ENTERs. Second pass: two ENTERs, N, six ENTERs, 40 on the seventh row,
  // minimum salinity, and three ENTERs.
  TestRun t("\nn\n" + std::string(10, '\n') + "\n\nn\n\n\n\n\n\n\n40\n\n\n\n");
  t.run.settings.limits[kMinSalt] = 20.0f;
  t.run.settings.temp_tolerance = 0.02f;
  t.run.settings.salt_tolerance = 0.5f;
  t.run.header.salt_tolerance = 0.5f;  // start-up's starting value
  t.run.arguments = {"profsnd", "CAST.TXT", "M", "Y", "ABC", "OUT.DAT", ".03"};
  read_command_line(t.run);
  run_limits_dialog(t.run);
  EXPECT_FLOAT_EQ(t.run.header.temp_tolerance, 0.03f);
  EXPECT_FLOAT_EQ(t.run.header.salt_tolerance, 0.5f);
  EXPECT_FLOAT_EQ(t.run.limits[kMinSalt], 20.0f);
  // rfind from position 0 can match at the start alone, so this also shows that no temperature row
  // and no "read as" record came first.
  EXPECT_EQ(t.transcript().rfind("      Salt tolerance      0.50    0.50  \n", 0), 0u) << t.transcript();
  EXPECT_NE(t.transcript().find(" Minimum salinity         0.00   20.00  \n"), std::string::npos);

  // The next pass: the settings offered again, not the last entry.
  t.run.argument_count = -1;
  const std::size_t before = t.transcript().size();
  run_limits_dialog(t.run);
  const std::string second = t.transcript().substr(before);
  EXPECT_NE(second.find("      Temp tolerance      0.03    0.02  \n"), std::string::npos) << second;
  EXPECT_FLOAT_EQ(t.run.header.temp_tolerance, 0.02f);
  EXPECT_FLOAT_EQ(t.run.limits[kMinSalt], 40.0f);
  // The 40 goes into the run's own copy of the limits. If it reached the settings, the next pass
  // would offer it as the default.
  EXPECT_FLOAT_EQ(t.run.settings.limits[kMinSalt], 20.0f);
}

TEST(LimitsDialog, OnlyFGivenAsksForTheSaltTolerance) {
  TestRun t("\ny\n");
  t.run.arguments = {"profsnd", "SHIP1.TXT", "M", "Y", "ABC", "OUT.DAT", "0.0123"};
  read_command_line(t.run);
  run_limits_dialog(t.run);
  // F is cut to its first five characters, 0.012, before it is read.
  EXPECT_FLOAT_EQ(t.run.header.temp_tolerance, 0.012f);
  EXPECT_EQ(t.transcript().rfind("      Salt tolerance      0.04    0.04  \n", 0), 0u);
}

}  // namespace
}  // namespace profsnd

namespace profsnd {
namespace {

// A tolerance must be more than 0 (0 never grows when the selection raises
// it) and at most 4.0 (the selection's own limit). The same texts from the
// command line (three implied decimals) and at the row (none).
TEST(ToleranceRange, RefusedWithARecordNamingTheArgumentThenAskedAgain) {
  struct Case {
    const char* text;
    bool usable;
    float value;  // when usable: as argument F and as entry
  };
  // As an argument -3 is -0.003 and at the row it is -3.0; both are refused. 4.0 is the upper end
  // and still allowed. For abc the dialog uses the reader that returns nothing, so argument F
  // leads to a refusal and not to the stop of tolerance_argument.
  const Case cases[] = {
      {"0", false, 0}, {"-3", false, 0}, {"4.0", true, 4.0f}, {"4.01", false, 0}, {"abc", false, 0},
  };
  const std::string row = "      Temp tolerance      0.01    0.01  \n";
  // The record repeats the text as typed, not the number read from it.
  const auto record = [](const std::string& text) {
    return "*** ERROR Temp tolerance (argument F) must be greater than 0 and at most 4.0: " + text + "\n";
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    {
      // Argument F: on refusal its row is asked as if F were missing.
      TestRun t("\ny\n");
      t.run.arguments = {"profsnd", "CAST.TXT", "M", "Y", "ABC", "OUT.DAT", c.text, ".04"};
      read_command_line(t.run);
      run_limits_dialog(t.run);
      EXPECT_FLOAT_EQ(t.run.header.temp_tolerance, c.usable ? c.value : 0.01f);
      // After a refusal the ENTER answers the temperature row. With 4.0 no tolerance row takes it,
      // and the transcript still shows one question, answered Y.
      EXPECT_EQ(t.transcript(), (c.usable ? "" : record(c.text) + row) + "\nShow entire trace(Y/N)>Y\n");
    }
    {
      // At the row: refused, the row again; ENTER then keeps the default.
      TestRun t(std::string(c.text) + "\n\n\ny\n");
      // For a refused text the lines are the text, ENTER at the repeated row, ENTER at the salt
      // row and y.
      run_limits_dialog(t.run);
      EXPECT_FLOAT_EQ(t.run.header.temp_tolerance, c.usable ? c.value : 0.01f);
      EXPECT_EQ(t.transcript().rfind(row + (c.usable ? "" : record(c.text) + row) +
                                         "      Salt tolerance      0.04    0.04  \n",
                                     0),
                0u)
          << t.transcript();
    }
  }
}

TEST(ToleranceRange, ABatchRunStopsAtAnArgumentItCannotUse) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  BatchConsole console(out);
  // The dialog needs just the console on this path, so the other services are null.
  Platform platform{&console, nullptr, nullptr, nullptr, nullptr, nullptr};
  profsnd::Run run(platform);
  run.arguments = {"profsnd", "CAST.TXT", "M", "Y", "ABC", "OUT.DAT", "0"};
  read_command_line(run);
  // A dialog that returns normally reaches ADD_FAILURE, so a missing stop cannot pass unnoticed.
  try {
    run_limits_dialog(run);
    ADD_FAILURE() << "the dialog ran on";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.exit_code, 2);
    EXPECT_EQ(stop.message, "*** ERROR Temp tolerance (argument F) must be greater than 0 and at most 4.0: 0");
  }
  // The reason is noted in the run before the stop is raised, so it can still be read after the
  // exception.
  EXPECT_EQ(run.refusal_reason, "argument F is not a usable tolerance");
  // The stream's buffer pointer and size are dependable after a flush or close, so the file is
  // closed before text is read. The buffer belongs to the caller and is freed at the end.
  std::fclose(out);
  EXPECT_EQ(std::string(text, size), "");  // no row asked
  std::free(text);
}

TEST(ToleranceRange, SaltToleranceNamesArgumentG) {
  TestRun t("\ny\n");
  t.run.arguments = {"profsnd", "CAST.TXT", "M", "Y", "ABC", "OUT.DAT", ".01", "-1"};
  read_command_line(t.run);
  run_limits_dialog(t.run);
  // G reads as -0.001, yet the row shows 0.04 as the actual value: a refused argument does not
  // reach the header. F, given with a point, leaves no trace in the transcript.
  EXPECT_EQ(t.transcript().rfind(
                "*** ERROR Salt tolerance (argument G) must be greater than 0 and at most 4.0: -1\n"
                "      Salt tolerance      0.04    0.04  \n",
                0),
            0u)
      << t.transcript();
  EXPECT_FLOAT_EQ(t.run.header.salt_tolerance, 0.04f);
}

}  // namespace
}  // namespace profsnd
