// The interactive view against a recording kit, driven by scripted keys and
// a scripted locator: leaving, zooming and the way back, the rubber box, the
// mouse paths, the markers question, the printer status and printing.
#include "plot/profile_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "testkit/recording_kit.h"
#include "testkit/test_run.h"

namespace profsnd {
namespace {

using testing::KitCall;
using testing::LocatorRead;
using testing::RecordingKit;
using testing::TestRun;

constexpr int kChanged = locator::kChanged;
constexpr int kLeft = locator::kLeftButton;
constexpr int kRight = locator::kRightButton;

// A recording kit that fails the test instead of letting a view that never
// leaves hang it.
class GuardedKit : public RecordingKit {
 public:
  void poll_events() override {
    if (++polls > 100000) throw std::runtime_error("the view never left");
  }
  int polls = 0;
};

class FakePrinter : public PrinterPort {
 public:
  bool configured() const override { return is_configured; }
  int status() override { return ready ? 0 : -1; }
  void put_char(std::uint8_t b) override { bytes.push_back(b); }
  void end_job() override { ++jobs; }
  bool is_configured = true;
  bool ready = true;
  std::vector<std::uint8_t> bytes;
  int jobs = 0;
};

// A view over a 0 to 1000 m cast on the shared axis: the full window is
// values -3..36 and depths 0..1000, a horizontal unit 39/400 and a vertical
// unit 1000/440.
struct ViewTest {
  explicit ViewTest(const std::string& keys = "") : t(keys) {
    t.platform.graphics = &kit;
    Run& run = t.run;
    run.settings.plot_shared_scale = true;
    run.header.level_count = 101;
    for (int i = 1; i <= 101; ++i) {
      run.profile.depth(i) = 10.0f * static_cast<float>(i - 1);
      run.profile.temperature(i) = 20.0f - 0.1f * static_cast<float>(i);
      run.profile.salinity(i) = 34.0f + 0.01f * static_cast<float>(i);
    }
  }
  void run_view() { run_profile_view(t.run); }
  std::vector<std::string> texts() const {
    std::vector<std::string> r;
    for (const KitCall& c : kit.named("draw_text")) r.push_back(c.text);
    return r;
  }
  bool drew(const std::string& text) const {
    for (const std::string& s : texts())
      if (s == text) return true;
    return false;
  }
  // The frames drawn: the first draw_box after each start_graphics.
  std::vector<std::vector<float>> frames() const {
    std::vector<std::vector<float>> r;
    bool want = false;
    for (const KitCall& c : kit.calls) {
      if (c.op == "start_graphics") want = true;
      if (c.op == "draw_box" && want) {
        r.push_back(c.args);
        want = false;
      }
    }
    return r;
  }
  // The rubber boxes drawn in XOR mode, in order (each drawing and erasing).
  std::vector<std::vector<float>> xor_boxes() const {
    std::vector<std::vector<float>> r;
    bool on = false;
    for (const KitCall& c : kit.calls) {
      if (c.op == "set_xor") on = c.args[0] != 0;
      if (c.op == "draw_box" && on) r.push_back(c.args);
    }
    return r;
  }

  TestRun t;
  GuardedKit kit;
};

const float kUnitX = 39.0f / 400.0f;
const float kUnitY = 1000.0f / 440.0f;
const std::vector<float> kFullFrame = {-3, 0, 36, 1000};

void expect_box(const std::vector<float>& box, float x1, float y1, float x2, float y2) {
  ASSERT_EQ(box.size(), 4u);
  EXPECT_NEAR(box[0], x1, 1e-3);
  EXPECT_NEAR(box[1], y1, 1e-3);
  EXPECT_NEAR(box[2], x2, 1e-3);
  EXPECT_NEAR(box[3], y2, 1e-3);
}

TEST(ProfileView, EscInTheFullViewLeaves) {
  ViewTest v("\x1b");
  v.run_view();
  EXPECT_EQ(v.frames(), std::vector<std::vector<float>>{kFullFrame});
  EXPECT_TRUE(v.drew("Use mouse or arrows"));
  EXPECT_TRUE(v.drew("and Enter to zoom."));
  EXPECT_TRUE(v.drew("ESC to continue"));
  EXPECT_FALSE(v.drew("ESC restores full plot"));
  EXPECT_EQ(v.kit.named("drawing_complete").size(), 1u);
  // The cross-hair starts at the centre of the frame, 4 units either side.
  ASSERT_EQ(v.kit.named("init_cursor").size(), 1u);
  EXPECT_NEAR(v.kit.named("init_cursor")[0].args[0], 4 * kUnitY, 1e-4);
  EXPECT_NEAR(v.kit.named("init_cursor")[0].args[1], 4 * kUnitX, 1e-5);
  EXPECT_EQ(v.kit.named("init_cursor")[0].args[2], 7);
  EXPECT_EQ(v.kit.named("move_cursor")[0].args, (std::vector<float>{16.5f, 500.0f}));
  // Leaving: the mouse switched off, then graphics closed, nothing after.
  ASSERT_GE(v.kit.calls.size(), 2u);
  EXPECT_EQ(v.kit.calls[v.kit.calls.size() - 2].op, "init_locator");
  EXPECT_EQ(v.kit.calls[v.kit.calls.size() - 2].args, (std::vector<float>{0, 2}));
  EXPECT_EQ(v.kit.calls.back().op, "close_graphics");
  // No printer in the configuration.
  EXPECT_EQ(v.t.run.header.status, 1);
  EXPECT_FALSE(v.drew("or p, or P to print"));
}

TEST(ProfileView, EnterTwiceZoomsIntoTheFirstBoxAndEscGoesBackToTheFullView) {
  ViewTest v("\n\n\x1b\x1b");
  v.run_view();
  // The first box: 10 units right of and above the centre of the frame.
  const float right = 16.5f + 10 * kUnitX, top = 500.0f - 10 * kUnitY;
  auto boxes = v.xor_boxes();
  ASSERT_EQ(boxes.size(), 2u);  // drawn, then erased for the zoom
  expect_box(boxes[0], 16.5f, 500, right, top);
  EXPECT_EQ(boxes[1], boxes[0]);
  // Depths widened outwards to whole metres, values by the plot to 16..18;
  // Esc in the zoomed view draws the full plot again; the next Esc leaves.
  auto frames = v.frames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0], kFullFrame);
  expect_box(frames[1], 16, std::trunc(top), 18, 500);
  EXPECT_EQ(frames[2], kFullFrame);
  EXPECT_TRUE(v.drew("ESC restores full plot"));
  EXPECT_EQ(v.kit.named("drawing_complete").size(), 3u);
  EXPECT_EQ(v.kit.calls.back().op, "close_graphics");
}

// With salinity on its own scale the box zooms both scales at once: the
// zoomed view's salinity labels are a narrow stretch of the full view's.
TEST(ProfileView, TheBoxZoomsTheSalinityScaleToo) {
  ViewTest v("\n\n\x1b\x1b");
  v.t.run.settings.plot_shared_scale = false;
  v.run_view();
  // The numbers drawn in each view; the cast's salinities are 34 to 35, its
  // temperatures 10 to 20 and its depths whole metres, so a label with a
  // point between 30 and 40 is on the salinity scale.
  std::vector<std::vector<float>> salinity_labels;
  for (const KitCall& c : v.kit.calls) {
    if (c.op == "start_graphics") salinity_labels.emplace_back();
    if (c.op != "draw_text" || salinity_labels.empty()) continue;
    char* end = nullptr;
    const float value = std::strtof(c.text.c_str(), &end);
    if (end != c.text.c_str() && *end == '\0' && c.text.find('.') != std::string::npos && value >= 30 &&
        value <= 40)
      salinity_labels.back().push_back(value);
  }
  ASSERT_EQ(salinity_labels.size(), 3u);  // full, zoomed, full again
  auto span = [](const std::vector<float>& labels) {
    return *std::max_element(labels.begin(), labels.end()) - *std::min_element(labels.begin(), labels.end());
  };
  const std::vector<float>& full = salinity_labels[0];
  const std::vector<float>& zoomed = salinity_labels[1];
  ASSERT_GE(full.size(), 3u);
  ASSERT_GE(zoomed.size(), 2u);
  EXPECT_GE(span(full), 0.9f);
  EXPECT_LT(span(zoomed), span(full) / 4);
  for (float label : zoomed) {
    EXPECT_GE(label, *std::min_element(full.begin(), full.end()));
    EXPECT_LE(label, *std::max_element(full.begin(), full.end()));
  }
  EXPECT_EQ(salinity_labels[2], full);
}

TEST(ProfileView, FirstBoxIsClampedToTheFrame) {
  // Far right first (the cross-hair stops at the frame), then the box; its
  // moving corner cannot go right of the frame either.
  std::string keys;
  for (int i = 0; i < 250; ++i) keys += std::string("\0M", 2);
  ViewTest v(keys + "\n\n\x1b\x1b");
  v.run_view();
  auto boxes = v.xor_boxes();
  ASSERT_FALSE(boxes.empty());
  expect_box(boxes[0], 36, 500, 36, 500 - 10 * kUnitY);
  // Both values equal: the zoom keeps the default value range.
  expect_box(v.frames()[1], -3, std::trunc(500 - 10 * kUnitY), 36, 500);
}

TEST(ProfileView, ArrowInTheRubberBoxMovesItsCorner) {
  ViewTest v(std::string("\n\0P\n\x1b\x1b", 7));  // down arrow: 5 units deeper
  v.run_view();
  auto boxes = v.xor_boxes();
  ASSERT_EQ(boxes.size(), 4u);  // drawn, erased, drawn moved, erased
  expect_box(boxes[2], 16.5f, 500, 16.5f + 10 * kUnitX, 500 - 5 * kUnitY);
  expect_box(v.frames()[1], 16, std::trunc(500 - 5 * kUnitY), 18, 500);
}

TEST(ProfileView, LetterLeavesTheCursorLoopEvenWhenZoomed) {
  ViewTest v("\n\nq");
  v.run_view();
  EXPECT_EQ(v.frames().size(), 2u);
  EXPECT_EQ(v.kit.calls.back().op, "close_graphics");
}

TEST(ProfileView, LetterIsIgnoredInTheRubberBox) {
  ViewTest v("\nq\n\x1b\x1b");
  v.run_view();
  EXPECT_EQ(v.frames().size(), 3u);  // zoomed, then back to the full view
}

TEST(ProfileView, EscInTheRubberBoxErasesItAndRedrawsWithoutClearing) {
  ViewTest v("\n\x1b\x1b");
  v.run_view();
  EXPECT_EQ(v.frames().size(), 1u);
  auto boxes = v.xor_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], boxes[1]);
  // Two redraws: the cross-hair is placed twice, the snapshot taken once.
  EXPECT_EQ(v.kit.named("init_cursor").size(), 2u);
  EXPECT_EQ(v.kit.named("drawing_complete").size(), 1u);
}

TEST(ProfileView, MouseBoxFrom123_4To180_2MetresZoomsTo123To181) {
  ViewTest v;
  v.kit.locator_script = {
      {10, 123.4f, kLeft + kChanged},  // press: the cross-hair jumps there
      {10, 123.4f, kChanged},          // release: the first corner
      {20, 180.2f, kLeft + kChanged},  // press at the other corner
      {20, 180.2f, kChanged},          // release: zoom
      {15, 150, kRight + kChanged},    // right click in the zoom: full view
      {15, 150, kChanged},
      {15, 150, kRight + kChanged},    // right click in the full view: leave
      {15, 150, kChanged},
  };
  v.run_view();
  auto frames = v.frames();
  ASSERT_EQ(frames.size(), 3u);
  expect_box(frames[1], 10, 123, 20, 181);
  EXPECT_EQ(frames[2], kFullFrame);
  EXPECT_EQ(v.kit.calls.back().op, "close_graphics");
}

TEST(ProfileView, MouseDragActsOnRelease) {
  ViewTest v;
  v.kit.locator_script = {
      {5, 100, kLeft + kChanged},   // press
      {8, 300, kLeft + kChanged},   // dragged with the button held
      {8, 300, kChanged},           // released: the first corner is here
      {9, 310, kRight + kChanged},  // right click in the box: cancelled
      {9, 310, kChanged},
      {9, 310, kRight + kChanged},  // and in the full view: leave
      {9, 310, kChanged},
  };
  v.run_view();
  auto boxes = v.xor_boxes();
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_EQ(boxes[0][0], 8);
  EXPECT_EQ(boxes[0][1], 300);
  EXPECT_EQ(v.frames().size(), 1u);
  // The cross-hair followed the drag before the release.
  auto moves = v.kit.named("move_cursor");
  ASSERT_GE(moves.size(), 3u);
  EXPECT_EQ(moves[1].args, (std::vector<float>{5, 100}));
  EXPECT_EQ(moves[2].args, (std::vector<float>{8, 300}));
}

TEST(ProfileView, MouseOutsideTheFrameIsClamped) {
  ViewTest v;
  v.kit.locator_script = {
      {50, -20, kChanged},  // moved without a button, right of and above the frame
      {50, -20, kRight + kChanged},
      {50, -20, kChanged},
  };
  v.run_view();
  auto moves = v.kit.named("move_cursor");
  ASSERT_GE(moves.size(), 2u);
  EXPECT_EQ(moves[1].args, (std::vector<float>{36, 0}));
  EXPECT_EQ(v.kit.named("set_locator")[1].args, (std::vector<float>{36, 0}));
}

TEST(ProfileView, WithoutAMouseOnlyKeysCountAndTheLocatorStaysOff) {
  ViewTest v("\x1b");
  v.kit.mouse_present = false;
  v.run_view();
  EXPECT_TRUE(v.kit.named("read_locator").empty());
  EXPECT_TRUE(v.kit.named("set_locator").empty());
  EXPECT_EQ(v.kit.named("init_locator").size(), 1u);
  EXPECT_TRUE(v.drew("Use mouse or arrows"));
}

TEST(ProfileView, MarkersOnlyWhenAsked) {
  struct Case {
    int points;
    std::string keys;
    bool asked, marked;
  };
  for (const Case& c : {Case{3, "Y\n\x1b", true, true}, Case{3, "N\n\x1b", true, false},
                        Case{1, "\x1b", false, false}}) {
    ViewTest v(c.keys);
    v.t.run.header.point_count = static_cast<std::int16_t>(c.points);
    for (int k = 1; k <= c.points; ++k) v.t.run.header.point_level[k] = static_cast<std::int16_t>(k * 20);
    v.run_view();
    const bool asked = v.t.transcript().find("Include inflection points(Y/N)>") != std::string::npos;
    EXPECT_EQ(asked, c.asked) << c.keys;
    bool marked = false;  // the marker colour on a colour display
    for (const KitCall& call : v.kit.named("set_colour")) marked |= call.args[0] == 12;
    EXPECT_EQ(marked, c.marked) << c.keys;
  }
}

TEST(ProfileView, PrinterStatusAndPrinting) {
  struct Case {
    int flag;
    bool configured, ready;
    char key;
    int status;
    std::vector<std::int16_t> options;  // empty: nothing printed
  };
  const std::vector<Case> cases = {
      {1, true, true, 'p', 0, {0, 1, 0, 1, 1}},
      {1, true, true, 'P', 0, {1, 1, 0, 1, 2}},
      {1, true, false, 'p', -1, {}},
      {1, false, true, 'p', 1, {}},
      {0, true, true, 'P', 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + " flag " + std::to_string(c.flag) + " ready " +
                 std::to_string(c.ready) + " configured " + std::to_string(c.configured));
    ViewTest v(std::string(1, c.key));
    FakePrinter printer;
    printer.is_configured = c.configured;
    printer.ready = c.ready;
    v.t.platform.printer = &printer;
    v.t.run.config.printer_flag() = static_cast<std::int16_t>(c.flag);
    v.run_view();
    EXPECT_EQ(v.t.run.header.status, c.status);
    EXPECT_EQ(v.drew("or p, or P to print"), c.status == 0);
    EXPECT_EQ(v.kit.calls.back().op, "close_graphics");
    if (c.options.empty()) {
      EXPECT_TRUE(v.kit.named("print_screen").empty());
      EXPECT_TRUE(printer.bytes.empty());
      continue;
    }
    ASSERT_EQ(v.kit.named("print_screen").size(), 1u);
    ASSERT_GE(v.kit.print_options.size(), 5u);
    EXPECT_EQ(std::vector<std::int16_t>(v.kit.print_options.begin(), v.kit.print_options.begin() + 5),
              c.options);
    for (std::size_t i = 5; i < v.kit.print_options.size(); ++i) EXPECT_EQ(v.kit.print_options[i], 0);
    EXPECT_EQ(printer.bytes, (std::vector<std::uint8_t>{27, 64}));
    EXPECT_EQ(printer.jobs, 1);
    // The cross-hair is gone and the five text lines are blanked before the
    // screen goes to the printer.
    std::size_t hide = 0, blanks = 0, print = 0;
    for (std::size_t i = 0; i < v.kit.calls.size(); ++i) {
      const KitCall& call = v.kit.calls[i];
      if (call.op == "hide_cursor") hide = i;
      if (call.op == "draw_text" && call.text == std::string(22, ' ')) {
        ++blanks;
        EXPECT_NEAR(call.args[0], v.kit.named("move_text_cursor").back().args[0], 1e-4);
      }
      if (call.op == "print_screen") print = i;
    }
    EXPECT_EQ(blanks, 5u);
    EXPECT_LT(hide, print);
  }
}

TEST(ProfileView, NoKitNoView) {
  TestRun t("");
  run_profile_view(t.run);
  EXPECT_EQ(t.transcript(), "");
}

TEST(ProfileView, StepCursorTable) {
  PlotWindow w;
  w.value_min = 0;
  w.value_max = 100;
  w.depth_top = 0;
  w.depth_bottom = 1000;
  w.value_step = 0.5f;
  w.depth_step = 2;
  struct Case {
    int code;
    float dx, dy;
  };
  for (const Case& c : {Case{77, 2.5f, 0}, Case{75, -2.5f, 0}, Case{72, 0, -10}, Case{80, 0, 10},
                        Case{71, -2.5f, -10}, Case{79, -2.5f, 10}, Case{73, 2.5f, -10},
                        Case{81, 2.5f, 10}, Case{59, 0, 0}, Case{13, 0, 0}}) {
    float x = 50, y = 500;
    step_cursor(w, c.code, x, y);
    EXPECT_FLOAT_EQ(x, 50 + c.dx) << c.code;
    EXPECT_FLOAT_EQ(y, 500 + c.dy) << c.code;
  }
  // At a corner of the frame the step stops at its edges.
  float x = 99, y = 3;
  step_cursor(w, 73, x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 0);
  float a = 5, b = 2;
  order_pair(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 5);
}

}  // namespace
}  // namespace profsnd
