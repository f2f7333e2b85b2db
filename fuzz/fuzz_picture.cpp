// The layout of a cast's picture for any cast the run state can hold: the
// header's fields, the levels (any floats, in any order, the ones no
// number among them), the selected levels and their kinds, and where a cut
// ended the read. Everything the drawing would be given must lie on the
// page and be a number, and the axes must have a sane number of ticks.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "picture/picture_layout.h"
#include "testkit/test_run.h"

namespace {

// Turns one fuzz input into a run by reading its bytes as consecutive fields, lays the picture out
// once and aborts on the first value that breaks a rule. Bytes is the cursor all fields come from,
// so the order of the reads is the input format: moving or adding one changes what existing inputs
// mean. The run is kept between inputs, so its header, read end and flags are reset before they
// are filled. The check functions then walk the finished layout.
struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  // Input that runs out is not an error: the missing bytes stay zero. With 2 bytes left a float
  // gets those two and two zeros, and later reads give zero.
  template <typename T>
  T next() {
    T value{};
    const std::size_t n = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
  }
};

// Aborting makes the fuzzer keep the input as a crash, and unlike assert it also works with
// NDEBUG.
void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "picture layout: %s\n", what);
    std::abort();
  }
}

// One unit beyond each edge is tolerated. The condition is a negated whole, so a NaN fails it too.
void check_point(const profsnd::CastPictureLayout& p, const profsnd::PicturePoint& at, const char* what) {
  if (!(std::isfinite(at.x) && std::isfinite(at.y) && at.x >= -1 && at.x <= p.width + 1 && at.y >= -1 &&
        at.y <= p.height + 1)) {
    std::fprintf(stderr, "picture layout: %s at %g, %g\n", what, at.x, at.y);
    std::abort();
  }
}

void check_axis(const profsnd::CastPictureLayout& p, const profsnd::Axis& axis) {
  check(!axis.ticks.empty() && axis.ticks.size() <= 25, "tick count");
  for (const auto& tick : axis.ticks) {
    check_point(p, tick.mark.from, "tick mark");
    check_point(p, tick.label.at, "tick label");
    check(!tick.label.text.empty() && tick.label.text.size() < 24, "tick label text");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built once, since a run is reused for every input.
  static auto t = std::make_unique<profsnd::testing::TestRun>();
  profsnd::Run& run = t->run;
  Bytes in{data, size};
  profsnd::StationHeader& h = run.header;
  h = profsnd::StationHeader{};
  h.year = in.next<std::int16_t>();
  h.month = in.next<std::int16_t>();
  h.day = in.next<std::int16_t>();
  h.hour = in.next<std::int16_t>();
  h.minute = in.next<std::int16_t>();
  h.lat_degrees = in.next<std::int16_t>();
  h.lon_degrees = in.next<std::int16_t>();
  h.lat_minutes_read = in.next<float>();
  h.lon_minutes_read = in.next<float>();
  h.lat_hemisphere = in.next<char>();
  h.lon_hemisphere = in.next<char>();
  h.vertical_code = in.next<char>();
  // Bit 0 drops salinity, bit 1 adds a cut, bit 2 adds level flags, and bit 3 picks the cut's
  // wording, which matters only with bit 1.
  const std::uint8_t flags = in.next<std::uint8_t>();
  run.temperature_only = flags & 1;
  run.read_end = profsnd::ReadEnd{};
  if (flags & 2) {
    run.read_end.cut = true;
    run.read_end.depth = in.next<float>();
    run.read_end.file_end = in.next<float>();
    run.read_end.unread = in.next<std::int32_t>();
    run.read_end.what = flags & 8 ? "the depth order" : "Maximum temperature 34.0";
    // Gives -1 to 10: byte 0 becomes -1, byte 23 becomes 10.
    run.read_end.limit = static_cast<int>(in.next<std::uint8_t>() % 12) - 1;
    run.read_end.limit_value = in.next<float>();
    run.read_end.value = in.next<float>();
    run.read_end.deepest = in.next<float>();
    run.read_end.depth_pressure = in.next<float>();
    // A few levels below the cut.
    const int rest = in.next<std::uint8_t>() % 40;
    for (int i = 0; i < rest; ++i) {
      run.read_end.rest_depth.push_back(in.next<float>());
      run.read_end.rest_temperature.push_back(in.next<float>());
      run.read_end.rest_salinity.push_back(in.next<float>());
    }
  }
  const int levels = in.next<std::uint16_t>() % (profsnd::kMaxLevels + 1);
  const int points = in.next<std::uint8_t>() % (profsnd::kMaxPoints + 1);
  h.level_count = static_cast<std::int16_t>(levels);
  h.point_count = static_cast<std::int16_t>(points);
  // Points and levels count from 1. The chosen levels may repeat or run backwards.
  for (int k = 1; k <= points; ++k) {
    h.point_level[static_cast<std::size_t>(k)] =
        static_cast<std::int16_t>(levels > 0 ? 1 + in.next<std::uint16_t>() % levels : 1);
    h.point_kind[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(in.next<std::uint8_t>() % 4);
  }
  // The levels: as many as the bytes give, the last ones repeated.
  for (int i = 1; i <= levels; ++i) {
    // A level needs 12 bytes, three floats. The first is read regardless, having no predecessor to
    // copy. With 30 bytes left and 5 levels, levels 1 and 2 are read, 3 to 5 are derived, and 6
    // bytes remain for the flags.
    if (in.size >= 12 || i == 1) {
      run.profile.depth(i) = in.next<float>();
      run.profile.temperature(i) = in.next<float>();
      run.profile.salinity(i) = in.next<float>();
    } else {
      run.profile.depth(i) = run.profile.depth(i - 1) + 1.0f;
      run.profile.temperature(i) = run.profile.temperature(i - 1);
      run.profile.salinity(i) = run.profile.salinity(i - 1);
    }
  }

  run.level_flags = profsnd::LevelFlags{};
  if (flags & 4) {
    // Two bytes a level, so the flag lists may end before the levels do.
    for (int i = 0; i < levels && in.size > 0; ++i) {
      run.level_flags.temperature.push_back(in.next<std::uint8_t>() % 16);
      run.level_flags.salinity.push_back(in.next<std::uint8_t>() % 16);
    }
  }

  const profsnd::CastPictureLayout p = profsnd::lay_out_cast_picture(run);
  check_axis(p, p.depth);
  check_axis(p, p.temperature);
  check(!(run.temperature_only && p.salinity), "salinity axis of a temperature-only cast");
  if (p.salinity) check_axis(p, *p.salinity);
  // Curves that are absent become null pointers, skipped below.
  for (const auto* curve : {&p.temperature_curve, p.salinity_curve ? &*p.salinity_curve : nullptr,
                            p.rest_temperature_curve ? &*p.rest_temperature_curve : nullptr,
                            p.rest_salinity_curve ? &*p.rest_salinity_curve : nullptr}) {
    if (!curve) continue;
    for (const auto& run_points : curve->runs)
      for (const auto& point : run_points) check_point(p, point, "curve point");
  }
  for (const auto& mark : p.marks) check_point(p, mark.at, "mark");
  for (const auto& mark : p.flag_marks) check_point(p, mark.at, "flag mark");
  for (const auto& entry : p.legend) check_point(p, entry.label.at, "legend");
  for (const auto& label : p.title) check_point(p, label.at, "title");
  if (p.cut_line) check_point(p, p.cut_line->from, "cut line");
  return 0;
}
