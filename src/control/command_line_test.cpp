#include "control/command_line.h"

#include <gtest/gtest.h>

#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::TestRun;

void set_arguments(Run& run, std::vector<std::string> words) {
  words.insert(words.begin(), "profsnd");
  run.arguments = std::move(words);
  read_command_line(run);
}

TEST(CommandLine, NoArgumentsWritesTheHelpTextOnly) {
  TestRun t;
  set_arguments(t.run, {});
  EXPECT_EQ(t.run.argument_count, 1);
  EXPECT_EQ(t.transcript(),
            "The command line form is: PROFILR A B C D E F G\n"
            "A = CTD Input path\\file name with extension\n"
            "B = Depth units Meters/Decibars (M/D)\n"
            "C = Is salinity accuracy less than 0.02  (Y/N)\n"
            "D = Ship call sign for OBSN 4. ENTER key alone for OBSN 3.\n"
            "E = TESAC output path\\file name with extension\n"
            "F = Temperature tolerance Degrees C\n"
            "G = Salinity tolerance o/oo\n"
            "Example: PROFSND A:INPUT.DAT M Y CALLSIGN C:\\OBSN4\\TESAC.DAT .1 .04\n" +
                std::string(10, '\n'));
  EXPECT_TRUE(t.run.header.input_name.empty());
}

TEST(CommandLine, ModeWordInCapitalsOnly) {
  for (const char* word : {"OBSN4", "OBSN4X"}) {
    TestRun t;
    set_arguments(t.run, {word});
    EXPECT_EQ(t.run.header.output_name, "TESAC.DAT") << word;
    EXPECT_EQ(t.run.header.call_sign.str(), "]        ");
    EXPECT_TRUE(t.run.header.input_name.empty());
    EXPECT_EQ(t.transcript(), "");
  }
  TestRun t;
  set_arguments(t.run, {"obsn4"});
  EXPECT_EQ(t.run.header.input_name, "obsn4");
  EXPECT_TRUE(t.run.header.output_name.empty());
  EXPECT_TRUE(t.run.header.call_sign.is_blank());
}

TEST(CommandLine, NamesKeepTheirLength) {
  const std::string input = "cruise/" + std::string(200, 'a') + ".TXT";
  const std::string output = std::string(120, 'o') + ".DAT";
  TestRun t;
  set_arguments(t.run, {input, "M", "Y", "ABC", output});
  EXPECT_EQ(t.run.header.input_name, input);
  complete_call_sign_and_output(t.run);
  EXPECT_EQ(t.run.header.output_name, output);

  TestRun asked(output + "\n");
  set_arguments(asked.run, {input, "M", "Y", "ABC"});
  complete_call_sign_and_output(asked.run);
  EXPECT_EQ(asked.run.header.output_name, output);
}

TEST(ToleranceArgument, FiveCharactersWithThreeImpliedDecimals) {
  const std::pair<const char*, float> cases[] = {
      {"1", 0.001f}, {".1", 0.1f},      {"0.0123", 0.012f}, {"0.04", 0.04f},
      {"12345", 12.345f}, {"1 2", 0.012f}, {"", 0.0f},      {"-.5", -0.5f},
  };
  for (const auto& [text, value] : cases) EXPECT_FLOAT_EQ(tolerance_argument(text), value) << text;
}

TEST(ToleranceArgument, NotANumberStopsTheProgram) {
  auto stop = testing::stop_of([] { tolerance_argument("abc"); });
  ASSERT_TRUE(stop);
  EXPECT_NE(stop->exit_code, 0);
  EXPECT_NE(stop->message.find("abc"), std::string::npos);
}

TEST(FixedSettings, TakenFromArgumentsBAndCAsTyped) {
  TestRun t;
  set_arguments(t.run, {"SHIP1.TXT", "decibars", "yes"});
  complete_fixed_settings(t.run);
  EXPECT_EQ(t.run.header.vertical_code, 'd');
  EXPECT_EQ(t.run.header.salinity_accurate, 'y');
  EXPECT_EQ(t.transcript(), "");
}

TEST(FixedSettings, AskedWhenMissing) {
  TestRun t("Dx\nn\n");
  set_arguments(t.run, {"SHIP1.TXT"});
  complete_fixed_settings(t.run);
  EXPECT_EQ(t.run.header.vertical_code, 'D');
  EXPECT_EQ(t.run.header.salinity_accurate, 'n');
  EXPECT_EQ(t.transcript(),
            "Are depths in Meters or Decibars? (M/D) \n"
            "Is situ salinity sensor accuracy less than 0.02 o/oo? (Y/N) \n");
}

TEST(FixedSettings, OnlyBGivenAsksForC) {
  TestRun t("\n");
  set_arguments(t.run, {"SHIP1.TXT", "M"});
  complete_fixed_settings(t.run);
  EXPECT_EQ(t.run.header.vertical_code, 'M');
  EXPECT_EQ(t.run.header.salinity_accurate, ' ');
  EXPECT_EQ(t.transcript(), "Is situ salinity sensor accuracy less than 0.02 o/oo? (Y/N) \n");
}

TEST(CallSignAndOutput, ArgumentsDAndE) {
  TestRun t;
  set_arguments(t.run, {"SHIP1.TXT", "M", "Y", "abc", "out/tesac.txt"});
  complete_call_sign_and_output(t.run);
  EXPECT_EQ(t.run.header.call_sign.str(), "ABC      ");
  EXPECT_EQ(t.run.header.output_name, "out/tesac.txt");
  EXPECT_EQ(t.transcript(), "");

  TestRun blank;
  set_arguments(blank.run, {"SHIP1.TXT", "M", "Y", "  ", "OUT.DAT"});
  complete_call_sign_and_output(blank.run);
  EXPECT_EQ(blank.run.header.call_sign.str(), "]        ");  // no call sign, as ENTER alone
}

TEST(CallSignAndOutput, AskedWhenMissing) {
  const char* const kQuestions =
      "Hit ENTER for OBSN interface or enter ship call sign to make complete KKXX\n"
      "message.\n"
      "Hit ENTER on following line to create output TESAC file name based on input\n"
      "data date, time & hour or enter output path\\file name\n";
  struct Case {
    const char* answers;
    const char* call_sign;
    const char* output;
  };
  const Case cases[] = {
      {"wxyz\nreport.dat\n", "WXYZ     ", "report.dat"},
      {"   \n\n", "]        ", ""},               // all blank: the marker; output blank
      {"abcdefghijkl\nx\n", "ABCDEFGHI", "x"},    // nine characters kept
  };
  for (const auto& c : cases) {
    TestRun t(c.answers);
    set_arguments(t.run, {"SHIP1.TXT"});
    complete_call_sign_and_output(t.run);
    EXPECT_EQ(t.run.header.call_sign.str(), c.call_sign) << c.answers;
    EXPECT_EQ(t.run.header.output_name, c.output) << c.answers;
    EXPECT_EQ(t.transcript(), kQuestions);
  }
}

TEST(CallSignAndOutput, TransmissionSystemModeAsksNothing) {
  TestRun t;
  set_arguments(t.run, {"OBSN4", "M", "Y", "abc", "other.dat"});
  complete_call_sign_and_output(t.run);
  EXPECT_EQ(t.run.header.call_sign.str(), "]        ");
  EXPECT_EQ(t.run.header.output_name, "TESAC.DAT");
  EXPECT_EQ(t.transcript(), "");
}

}  // namespace
}  // namespace profsnd
