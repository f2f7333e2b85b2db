// Naming, making and showing the TESAC report. The output stage writes it
// whole through a temporary file renamed over the old one, so the
// transmission system never finds half a report and a failed write leaves
// the previous report as it was; the main sequence writes it in one set with
// its other products, and shows it only once the set is in place.
#include "tesac/tesac_output.h"

#include <vector>

#include "platform/os/files.h"
#include "runtime/console_records.h"
#include "runtime/edit_format.h"
#include "support/input_guard.h"

namespace profsnd {

namespace {

constexpr std::size_t kSecondColumn = 40;  // position of the table's right half
constexpr std::size_t kStationColumn = 50;  // position of the date and position
constexpr std::size_t kItemsPerRecord = 12;

std::string two(long v) { return format_i(v, 2, 2); }

// Pads or cuts a record to just before position column (counted from the
// record's first character): what follows always starts at that position,
// over the end of a name too long to leave room for it.
std::string padded_to(std::string record, std::size_t column) {
  record.resize(column - 1, ' ');
  return record;
}

// A label and a name before the station's date or position: a name too long
// for the room left (one blank kept before what follows) is shown shortened.
std::string station_field(std::string_view label, std::string_view name) {
  return padded_to(std::string(label) + shown_name(name, kStationColumn - 2 - label.size()), kStationColumn);
}

char mark_character(int kind) {
  switch (kind) {
    case 1: return 'T';
    case 2: return 'S';
    case 3: return 'B';
    default: return ' ';
  }
}

// Depth, mark, temperature and salinity of the k-th selected level.
std::string table_half(const Run& run, int k, int depth_width) {
  const StationHeader& h = run.header;
  int level = h.point_level[static_cast<std::size_t>(k)];
  std::string s = format_f(run.profile.depth(level), depth_width, 1) + "    " +
                  mark_character(h.point_kind[static_cast<std::size_t>(k)]) +
                  format_f(run.profile.temperature(level), 7, 2);
  s += run.temperature_only ? std::string(12, ' ') : format_f(run.profile.salinity(level), 12, 2);
  return s;
}

void show_station(Run& run) {
  Console& c = run.console();
  const StationHeader& h = run.header;
  write_record(c, station_field(" Input CTD file: ", h.input_name) +
                      two(h.month) + "/" + two(h.day) + "/" + two((h.year % 100 + 100) % 100) +
                      "  " + two(h.hour) + ":" + two(h.minute) + " GMT");
  write_record(c, station_field(" File to send to OBSN: ", h.output_name) +
                      two(h.lat_degrees) + " " + two(h.lat_minutes) + " " + h.lat_hemisphere + "  " +
                      format_i(h.lon_degrees, 3, 3) + " " + two(h.lon_minutes) + " " +
                      h.lon_hemisphere);
  write_record(c, " ");
  write_record(c, padded_to(" Depth(m)    Temp(c)     Sal(o/oo)", kSecondColumn) +
                      "Depth(m)    Temp(c)     Sal(o/oo)");
}

// Left column levels 1 .. m, right column the rest, both downwards.
void show_level_table(Run& run) {
  const int n = run.header.point_count;
  const int half = n / 2;
  const int m = n - half;
  for (int r = 1; r <= half; ++r)
    write_record(run.console(),
                 padded_to(table_half(run, r, 7), kSecondColumn) + table_half(run, r + m, 6));
  if (n % 2 == 1) write_record(run.console(), table_half(run, m, 7));
}

// Items each after one blank, at most twelve to a record.
void show_items(Console& c, const std::vector<std::string_view>& items) {
  for (std::size_t i = 0; i < items.size(); i += kItemsPerRecord) {
    std::string record;
    for (std::size_t j = i; j < items.size() && j < i + kItemsPerRecord; ++j) {
      record += ' ';
      record += items[j];
    }
    write_record(c, record);
  }
}

void show_report(Console& c, const TesacMessage& m) {
  show_items(c, {TesacMessage::identifier, m.date_group.view(), m.time_group.view(),
                 m.latitude_group.view(), m.longitude_group.view(), m.indicator_group.view()});
  std::vector<std::string_view> levels;
  for (int i = 0; i < m.level_group_count; ++i) levels.push_back(m.level_groups[static_cast<std::size_t>(i)].view());
  show_items(c, levels);
  write_record(c, " " + std::string(m.call_sign.trimmed()));
}

}  // namespace

std::string generated_output_name(const StationHeader& h) {
  return "T" + two((h.year % 100 + 100) % 100) + two(h.month) + two(h.day) + ".0" + two(h.hour);
}

bool name_tesac_output(Run& run) {
  StationHeader& h = run.header;
  if (h.output_name.empty()) h.output_name = generated_output_name(h);
  if (auto input = input_replaced_by(run, h.output_name)) {
    report_input_replaced(run, *input);
    h.status = 1;
    return false;
  }
  return true;
}

Product tesac_product(const Run& run, const TesacMessage& message) {
  Product p;
  p.kind = "report";
  p.label = "TESAC";
  p.what = "Report";
  p.name = run.header.output_name;
  p.bytes = tesac_line(message) + "\n";
  p.says_opening = true;
  p.show = [message](Run& r) {
    show_station(r);
    show_level_table(r);
    write_record(r.console(), FreeForm() << "(T=Temp point, S=Salt point, B=Both)  Hit ENTER to continue");
    read_answer(r.console(), 80);
    show_report(r.console(), message);
    r.header.status = 0;
  };
  return p;
}

void write_tesac_output(Run& run, const TesacMessage& message) {
  if (!name_tesac_output(run)) return;
  if (!write_products(run, {tesac_product(run, message)}).first_written) run.header.status = 1;
}

}  // namespace profsnd
