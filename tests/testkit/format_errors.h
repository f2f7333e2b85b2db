// The check of a pass refused for a header item that failed its format
// check: the record naming the item and its text, the refusal reason, and
// no data loaded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/test_run.h"

namespace profsnd::testing {

inline void expect_format_error_refusal(TestRun& t, const std::string& item, const std::string& text) {
  const std::string record = "*** ERROR Format error in the " + item + " (\"" + text + "\") of header file: ";
  EXPECT_NE(t.transcript().find(record), std::string::npos) << record << "\n" << t.transcript();
  EXPECT_EQ(t.run.refusal_reason, "format error in the " + item + " (" + text + ")");
  EXPECT_EQ(t.run.header.status, 1);
  EXPECT_EQ(t.run.header.level_count, 0);
}

// A date and a time put in place of a good file's, and the item and text
// its refusal names.
struct DamagedTime {
  std::string date, time, item, text;
};

// Reads good with each case's date and time in place of good_date and
// good_time, as file_name, through read(Run&); each must be refused.
template <typename Read>
void expect_damaged_times_refused(const std::string& good, const std::string& good_date,
                                  const std::string& good_time, const std::string& file_name,
                                  const std::vector<DamagedTime>& cases, Read read) {
  for (const DamagedTime& c : cases) {
    SCOPED_TRACE(c.date + " " + c.time);
    std::string text = good;
    text.replace(text.find(good_date), good_date.size(), c.date);
    text.replace(text.find(good_time), good_time.size(), c.time);
    TempDir dir;
    dir.write(file_name, text);
    TestRun t("\n\n\n\n");
    t.run.header.month = 3;
    ASSERT_EQ(t.run.data_file.open(dir.file(file_name)), 0);
    read(t.run);
    expect_format_error_refusal(t, c.item, c.text);
    EXPECT_EQ(t.run.header.month, 3);  // nothing of the header's date is stored
    EXPECT_EQ(t.transcript().find("Time read"), std::string::npos);
  }
}

}  // namespace profsnd::testing
