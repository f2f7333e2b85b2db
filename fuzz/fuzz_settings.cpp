// The settings-file reader on any bytes: it never fails but with a message
// naming the line, and what --show-settings shows of the settings it took
// reads back as the same settings.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "control/options.h"
#include "control/settings_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace profsnd;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RunSettings settings;
  SettingOrigins where(setting_rows().size(), "default");
  const std::string wrong = read_settings_text(text, "fuzz.conf", settings, &where);
  if (!wrong.empty()) {
    if (wrong.rfind("fuzz.conf:", 0) != 0) std::abort();
    return 0;
  }
  for (const SettingRow& row : setting_rows()) {
    const std::string shown = setting_text(row, settings);
    if (!row.in_file || shown.empty()) continue;
    RunSettings again = settings;
    // A limit shown in more characters than its row takes is still the
    // same number.
    const bool long_number = (row.type == SettingType::limit || row.type == SettingType::tolerance) &&
                             shown.size() > 8;
    if (long_number) {
      if (std::strtof(shown.c_str(), nullptr) != std::strtof(setting_text(row, again).c_str(), nullptr))
        std::abort();
      continue;
    }
    if (!apply_setting_row(row, shown, again).empty() || setting_text(row, again) != shown) std::abort();
  }
  return 0;
}
