// The speaker on the terminal bell, the printer port targets and the shell
// command runner.
#include "platform/os/system_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "testkit/key_list_console.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::KeyListConsole;
using testing::TempDir;
using testing::read_text;

// Sets an environment variable for the lifetime of the object, then puts the earlier value back,
// or removes the variable if there was none.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv, which may invalidate the pointer from getenv. had_
    // tells a variable that was set but empty from one that was not set.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) ::setenv(name_, old_.c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(BellSpeakerTest, EighteenHertzStaysSilentAndAThousandRingsWithItsDivisor) {
  KeyListConsole c;
  BellSpeaker s(c);
  s.sound_on(18);
  EXPECT_FALSE(s.on());
  EXPECT_EQ(c.bells, 0);
  s.sound_on(1000);
  EXPECT_TRUE(s.on());
  // Integer division: 1193181 / 1000 gives 1193.
  EXPECT_EQ(s.divisor(), 1193);
  EXPECT_EQ(c.bells, 1);
  s.sound_off();
  EXPECT_FALSE(s.on());
}

TEST(ConfiguredPrinterTest, NoSettingIsNoPrinter) {
  ConfiguredPrinter p("");
  EXPECT_FALSE(p.configured());
  EXPECT_EQ(p.status(), -1);
  // Passes by returning: open_target refuses an empty target, so nothing is written.
  p.put_char('x');
}

TEST(ConfiguredPrinterTest, AFileTargetGetsTheBytesAppended) {
  TempDir dir;
  dir.write("lpt1.out", "old ");
  ConfiguredPrinter p(dir.file("lpt1.out"));
  EXPECT_FALSE(p.is_command());
  EXPECT_EQ(p.status(), 0);
  for (char ch : std::string("\x1b@page")) p.put_char(static_cast<std::uint8_t>(ch));
  p.end_job();
  EXPECT_EQ(read_text(dir.file("lpt1.out")), "old \x1b@page");
}

TEST(ConfiguredPrinterTest, ANewFileNeedsAFolderToBeMadeIn) {
  TempDir dir;
  EXPECT_EQ(ConfiguredPrinter(dir.file("new.prn")).status(), 0);
  // The folder part, "missing", does not exist, so the access check in status fails. Neither call
  // creates the file.
  EXPECT_EQ(ConfiguredPrinter(dir.file("missing/new.prn")).status(), -1);
  // A bare name that is no program on PATH is a file in the current folder.
  ConfiguredPrinter bare("printer-output-file-" + std::to_string(::getpid()));
  EXPECT_FALSE(bare.is_command());
}

TEST(ConfiguredPrinterTest, ACommandTargetGetsTheJobOnItsInput) {
  TempDir dir;
  // The first setting is a command because of its bar, the second because it has blanks and no
  // file has that whole text as its name.
  for (std::string setting : {"|cat > " + dir.file("piped"), "cat > " + dir.file("spaced")}) {
    ConfiguredPrinter p(setting);
    EXPECT_TRUE(p.is_command()) << setting;
    EXPECT_EQ(p.status(), 0);
    for (char ch : std::string("job")) p.put_char(static_cast<std::uint8_t>(ch));
    // Closing the pipe gives cat its end of input, and end_job then waits for it to exit, so both
    // files are complete when they are read below.
    p.end_job();
  }
  EXPECT_EQ(read_text(dir.file("piped")), "job");
  EXPECT_EQ(read_text(dir.file("spaced")), "job");
  EXPECT_TRUE(ConfiguredPrinter("cat").is_command());
}

// A stand-in shell that keeps the command text it was given.
std::string recording_shell(const TempDir& dir) {
  std::string path = dir.file("shell");
  // run_command passes "-c" and the text, so the text is $2 here. $0 is the script's own path,
  // which puts "got" beside it.
  dir.write("shell", "#!/bin/sh\nprintf '%s' \"$2\" > \"$(dirname \"$0\")/got\"\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

TEST(SystemShellTest, OnlyTheFirstSeventySixCharactersAreRun) {
  TempDir dir;
  KeyListConsole c;
  SystemShell s(c, recording_shell(dir));
  // 5 + 95 makes 100 characters, of which the last 24 are cut off.
  std::string command = "echo " + std::string(95, 'x');
  EXPECT_EQ(s.run_command(command), 0);
  EXPECT_EQ(read_text(dir.file("got")), command.substr(0, 76));
  // The terminal is handed over while the command runs.
  EXPECT_EQ(c.suspends, 1);
  EXPECT_EQ(c.resumes, 1);
}

TEST(SystemShellTest, TheCommandsOwnFailureIsNotTheStatus) {
  TempDir dir;
  KeyListConsole c;
  SystemShell s(c, "/bin/sh");
  // The exit code 3 only reaches waitpid. The result comes from the report pipe, which stays empty
  // once the shell has started.
  EXPECT_EQ(s.run_command("exit 3"), 0);
  EXPECT_EQ(s.run_command("echo ran > " + dir.file("out")), 0);
  EXPECT_EQ(read_text(dir.file("out")), "ran\n");
}

TEST(SystemShellTest, AShellThatCannotStartGivesItsErrorCode) {
  TempDir dir;
  dir.write("broken", std::string("\x7f\x01\x02garbage", 10));
  ::chmod(dir.file("broken").c_str(), 0755);
  KeyListConsole c;
  // The file is executable, so shell_path accepts it, but execl fails and the child sends its
  // errno back through the pipe.
  EXPECT_EQ(SystemShell(c, dir.file("broken")).run_command("true"), ENOEXEC);
  EXPECT_EQ(c.resumes, 1);
}

TEST(SystemShellTest, AMissingUserShellFallsBackToBinSh) {
  EXPECT_EQ(SystemShell::shell_path("/nonexistent/shell"), "/bin/sh");
  EXPECT_EQ(SystemShell::shell_path(""), "/bin/sh");
}

}  // namespace
}  // namespace profsnd
