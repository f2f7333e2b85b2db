// The settings of a run: built once before the run, in this order, from the
// built-in defaults, the settings file, the environment, the options and the
// positional arguments, and only read after that. No layer below control/
// reads an option, the environment or the settings file itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "state/records.h"

namespace profsnd {

// What the BUFR message says of the ship and of its maker, beyond the cast.
// An empty text is a value the message leaves missing.
struct BufrSettings {
  // Originating centre and sub-centre (Common Code Table C-11 and C-12);
  // 65535 is the missing centre.
  std::uint16_t centre = 65535;
  std::uint16_t sub_centre = 0;
  std::string wmo_platform_id;  // WMO marine observing platform identifier, up to 7 digits
  std::string imo_number;       // the ship's IMO number, 7 digits
  std::string ship_name;        // up to 32 characters
};

struct RunSettings {
  // The dialog's defaults for the ten limit rows.
  QcLimits limits;
  // Tolerances given by an option or the settings file (the dialog's
  // defaults otherwise, and arguments F and G win over them).
  std::optional<float> temp_tolerance;
  std::optional<float> salt_tolerance;
  // The ship's call sign (--call-sign, call-sign); empty when none is known.
  // In the transmission-system mode the report keeps the placeholder that
  // the transmission system fills in, and the call sign goes into the BUFR
  // message only.
  std::string call_sign;
  // The answer to the typed-position question (--position), used only when
  // the file has no readable position; empty when none.
  std::string position;
  // A BUFR message beside every report (--bufr, PROFSND_BUFR=1, bufr).
  bool write_bufr = false;
  // The picture of the cast drawn after every report (--picture, picture):
  // a .png, .svg or .pdf file name in which %s stands for the report's name
  // without its extension; empty for none.
  std::string picture;
  // The plot draws temperature and salinity on the one axis of -3 to 36
  // (plot-scales = shared) instead of salinity on a scale of its own.
  bool plot_shared_scale = false;
  BufrSettings bufr;
};

}  // namespace profsnd
