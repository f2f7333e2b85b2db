/*
 * Feeds argument words and typed answers to the command-line functions, then checks the run header
 * and the exact console transcript. Each run goes through read_command_line first, because that
 * call counts the words and settles argument A; the complete_ functions then fetch B to E from the
 * same run or ask for them. A TestRun is built with the answers its console will give, so these
 * must stand in the order in which the questions come. The tolerance conversion needs no run and
 * is called directly on a text.
 */
#include "control/command_line.h"

#include <gtest/gtest.h>

#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::TestRun;

// Index 0 holds the program's own word, so the first of the given words becomes argument A = 1, as
// has_argument and fetch_argument number them. The words must be in place before read_command_line
// counts them.
void set_arguments(Run& run, std::vector<std::string> words) {
  words.insert(words.begin(), "profsnd");
  run.arguments = std::move(words);
  read_command_line(run);
}

TEST(CommandLine, NoArgumentsWritesTheHelpTextOnly) {
  TestRun t;
  set_arguments(t.run, {});
  // The count includes the program's own word, so 1 means that no argument was given.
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
  // Just the first five characters are compared, so OBSN4X selects the mode too. The output name
  // and the marker are set by read_command_line itself, before any complete_ function runs.
  for (const char* word : {"OBSN4", "OBSN4X"}) {
    TestRun t;
    set_arguments(t.run, {word});
    EXPECT_EQ(t.run.header.output_name, "TESAC.DAT") << word;
    EXPECT_EQ(t.run.header.call_sign.str(), "]        ");
    EXPECT_TRUE(t.run.header.input_name.empty());
    EXPECT_EQ(t.transcript(), "");
  }
  TestRun t;
  // In small letters the word is an ordinary input name, kept as typed, and the output name and
  // call sign stay open.
  set_arguments(t.run, {"obsn4"});
  EXPECT_EQ(t.run.header.input_name, "obsn4");
  EXPECT_TRUE(t.run.header.output_name.empty());
  EXPECT_TRUE(t.run.header.call_sign.is_blank());
}

TEST(CommandLine, NamesKeepTheirLength) {
  // With 211 and 124 characters, a cut to some shorter fixed length on the way into the header
  // would show.
  const std::string input = "cruise/" + std::string(200, 'a') + ".TXT";
  const std::string output = std::string(120, 'o') + ".DAT";
  TestRun t;
  set_arguments(t.run, {input, "M", "Y", "ABC", output});
  EXPECT_EQ(t.run.header.input_name, input);
  complete_call_sign_and_output(t.run);
  EXPECT_EQ(t.run.header.output_name, output);

  // The same long name as an answer: D is given and E is not, so the one line of input goes to the
  // output question.
  TestRun asked(output + "\n");
  set_arguments(asked.run, {input, "M", "Y", "ABC"});
  complete_call_sign_and_output(asked.run);
  EXPECT_EQ(asked.run.header.output_name, output);
}

TEST(ToleranceArgument, FiveCharactersWithThreeImpliedDecimals) {
  // The text is cut to five characters before it is read, so 0.0123 becomes 0.012. Without a point
  // the last three digits are decimals: 12345 gives 12.345. A typed point overrides this, as in .1
  // and -.5. Blanks inside are skipped, so "1 2" is 12 and gives 0.012, and an empty text gives 0.
  const std::pair<const char*, float> cases[] = {
      {"1", 0.001f}, {".1", 0.1f},      {"0.0123", 0.012f}, {"0.04", 0.04f},
      {"12345", 12.345f}, {"1 2", 0.012f}, {"", 0.0f},      {"-.5", -0.5f},
  };
  for (const auto& [text, value] : cases) EXPECT_FLOAT_EQ(tolerance_argument(text), value) << text;
}

TEST(ToleranceArgument, NotANumberStopsTheProgram) {
  // stop_of hands back the stop raised inside the lambda; the ASSERT has to come before its fields
  // are read.
  auto stop = testing::stop_of([] { tolerance_argument("abc"); });
  ASSERT_TRUE(stop);
  EXPECT_NE(stop->exit_code, 0);
  EXPECT_NE(stop->message.find("abc"), std::string::npos);
}

TEST(FixedSettings, BIsMOrDAndCIsYOrNInAnyCase) {
  const char* const kB = "Are depths in Meters or Decibars? (M/D) \n";
  const char* const kC = "Is situ salinity sensor accuracy less than 0.02 o/oo? (Y/N) \n";
  // The whole word must be the letter, so decibars and Dx are refused although they begin with D.
  // B is settled completely before C is looked at. In the fifth row the depth question appears
  // three times, for Dx, ENTER and d. Blanks around the letter do not count, as in " y ".
  const struct {
    std::vector<std::string> args;
    const char* answers;
    char units, accurate;
    std::string transcript;
  } cases[] = {
      {{"SHIP1.TXT", "d", "y"}, "", 'D', 'Y', ""},
      {{"SHIP1.TXT", "M", "n"}, "", 'M', 'N', ""},
      // Anything else is refused with the rule, and asked.
      {{"SHIP1.TXT", "decibars", "yes"}, "D\ny\n", 'D', 'Y',
       std::string("*** ERROR Depth units (argument B) must be M or D: decibars\n") + kB +
           "*** ERROR Salinity accuracy (argument C) must be Y or N: yes\n" + kC},
      {{"SHIP1.TXT", "X", "X"}, "m\nN\n", 'M', 'N',
       std::string("*** ERROR Depth units (argument B) must be M or D: X\n") + kB +
           "*** ERROR Salinity accuracy (argument C) must be Y or N: X\n" + kC},
      // The questions ask again until a letter is given; ENTER alone is none.
      {{"SHIP1.TXT"}, "Dx\n\nd\nn\n", 'D', 'N',
       std::string(kB) + "*** ERROR Depth units must be M or D: Dx\n" + kB +
           "*** ERROR Depth units must be M or D: \n" + kB + kC},
      {{"SHIP1.TXT", "M"}, " y \n", 'M', 'Y', kC},
  };
  for (const auto& c : cases) {
    TestRun t(c.answers);
    set_arguments(t.run, c.args);
    complete_fixed_settings(t.run);
    EXPECT_EQ(t.run.header.vertical_code, c.units) << c.answers;
    EXPECT_EQ(t.run.header.salinity_accurate, c.accurate) << c.answers;
    // Comparing the whole transcript also shows that a valid argument asks nothing and writes
    // nothing.
    EXPECT_EQ(t.transcript(), c.transcript);
  }
}

TEST(CallSignAndOutput, ArgumentsDAndE) {
  TestRun t;
  set_arguments(t.run, {"SHIP1.TXT", "M", "Y", "abc", "out/tesac.txt"});
  complete_call_sign_and_output(t.run);
  // The call sign is a field of nine characters, upper-cased and padded with blanks, while the
  // output name is kept as typed.
  EXPECT_EQ(t.run.header.call_sign.str(), "ABC      ");
  EXPECT_EQ(t.run.header.output_name, "out/tesac.txt");
  EXPECT_EQ(t.transcript(), "");

  TestRun blank;
  set_arguments(blank.run, {"SHIP1.TXT", "M", "Y", "  ", "OUT.DAT"});
  complete_call_sign_and_output(blank.run);
  EXPECT_EQ(blank.run.header.call_sign.str(), "]        ");  // no call sign, as ENTER alone
}

TEST(CallSignAndOutput, AskedWhenMissing) {
  // The call sign is asked first, so the first answer line belongs to it and the second to the
  // output name.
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
      {"   \n\n", "]        ", ""},  // all blank: the marker; output blank
  };
  for (const auto& c : cases) {
    TestRun t(c.answers);
    set_arguments(t.run, {"SHIP1.TXT"});
    complete_call_sign_and_output(t.run);
    EXPECT_EQ(t.run.header.call_sign.str(), c.call_sign) << c.answers;
    // After ENTER alone the name is still empty here: this call does not itself make one from the
    // cast's date.
    EXPECT_EQ(t.run.header.output_name, c.output) << c.answers;
    EXPECT_EQ(t.transcript(), kQuestions);
  }
}

// The one rule, as argument D and as the answer: what breaks it is refused
// with the text and the rule, and the question is asked (again).
TEST(CallSignAndOutput, TheOneRuleForArgumentDAndTheAnswer) {
  const std::string kQuestion =
      "Hit ENTER for OBSN interface or enter ship call sign to make complete KKXX\nmessage.\n";
  // The texts break the rule by quotes, an inner blank, the marker itself, ten characters, two
  // characters, a sign that is no letter or digit, and bytes outside ASCII. So the marker cannot
  // be typed in as a call sign; an empty answer produces it.
  for (const char* wrong : {"\"DBBH\"", "DB BH", "]", "ABCDEFGHIJ", "DB", "K9#1", "DBB\xC3\x84"}) {
    const std::string refusal = std::string(" must be 3 to 9 letters and digits: ") + wrong + "\n";
    // D is refused first and dbbh1 is then accepted, so the question appears once, after the
    // refusal.
    TestRun d("dbbh1\n");
    set_arguments(d.run, {"SHIP1.TXT", "M", "Y", wrong, "OUT.DAT"});
    complete_call_sign(d.run);
    EXPECT_EQ(d.run.header.call_sign.str(), "DBBH1    ") << wrong;
    EXPECT_EQ(d.transcript(), "*** ERROR Call sign (argument D)" + refusal + kQuestion) << wrong;

    // Without D the question comes before the refusal and once more after it; the second line,
    // ENTER alone, ends the asking.
    TestRun answer(std::string(wrong) + "\n\n");
    set_arguments(answer.run, {"SHIP1.TXT"});
    complete_call_sign(answer.run);
    EXPECT_EQ(answer.run.header.call_sign.str(), "]        ") << wrong;  // ENTER alone at last
    EXPECT_EQ(answer.transcript(), kQuestion + "*** ERROR Call sign" + refusal + kQuestion) << wrong;
  }
  // Nine characters are the upper end of the rule and fill the field without padding.
  TestRun nine("abcdefghi\n");
  set_arguments(nine.run, {"SHIP1.TXT"});
  complete_call_sign(nine.run);
  EXPECT_EQ(nine.run.header.call_sign.str(), "ABCDEFGHI");
}

TEST(CallSignAndOutput, TransmissionSystemModeAsksNothing) {
  TestRun t;
  // D and E are given but not used: read_command_line has already set the marker and TESAC.DAT,
  // and the later call leaves both alone.
  set_arguments(t.run, {"OBSN4", "M", "Y", "abc", "other.dat"});
  complete_call_sign_and_output(t.run);
  EXPECT_EQ(t.run.header.call_sign.str(), "]        ");
  EXPECT_EQ(t.run.header.output_name, "TESAC.DAT");
  EXPECT_EQ(t.transcript(), "");
}

}  // namespace
}  // namespace profsnd
