// The settings of a run: built once before the run, in this order, from the
// built-in defaults, the settings files, the environment, the options and
// the positional arguments, and only read after that. No layer below
// control/ reads an option, the environment or a settings file itself.
// Each field is filled by one row of control/settings_table.cpp; its initial
// value here is that row's default.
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
  // The dialog's defaults for the tolerance rows (arguments F and G win
  // over them).
  float temp_tolerance = 0.01f;
  float salt_tolerance = 0.04f;
  // The ship's call sign (--call-sign, call-sign); empty when none is known.
  // In the transmission-system mode the report keeps the placeholder that
  // the transmission system fills in, and the call sign goes into the BUFR
  // message only.
  std::string call_sign;
  // The answer to the typed-position question (--position), used only when
  // the file has no readable position; empty when none.
  std::string position;
  // The answer to the drop-number question of a TSK file (--drop-number,
  // drop-number); empty when none: the question is asked, and a batch run's
  // ENTER leaves the message without a drop number.
  std::string drop_number;
  // A BUFR message beside every report (--bufr, PROFSND_BUFR=1, bufr).
  bool write_bufr = false;
  // The picture of the cast drawn after every report (--picture, picture):
  // a .png, .svg or .pdf file name in which %s stands for the report's name
  // without its extension; empty for none.
  std::string picture;
  // The plot draws temperature and salinity on the one axis of -3 to 36
  // (plot-scales = shared) instead of salinity on a scale of its own.
  bool plot_shared_scale = false;
  // The picture has panels of potential density and a T-S diagram beside
  // the profile (picture-layout = panels).
  bool picture_panels = false;
  BufrSettings bufr;
  // Sippican EDF files write the date of launch day first, dd/mm/yyyy
  // (edf-date-order = day-first), instead of month first.
  bool edf_day_first = false;
  // The printer port: a device or file (ESC/P graphics appended), or a
  // command that prints a PNG; empty: no printer.
  std::string printer;
  // "headless": the plot never opens a window; "auto": one where a desktop is.
  std::string display = "auto";
  // A folder for a PNG of each finished drawing of the plot; empty: none.
  std::string snapshots;
  // What the quality flags do: "flag" (listed, carried in the message),
  // "drop" (levels flagged bad left out before the selection) or "refuse"
  // (no report when a level is flagged bad or the position is on land).
  std::string qc_action = "flag";
  // The quality tests switched off, by name, separated by commas.
  std::string qc_tests_off;
  // A position farther inland than this (km) is on land.
  std::uint16_t qc_land_km = 2;
  // The binned GSHHG shoreline of the position test (the intermediate
  // resolution of the Debian package gmt-gshhg-low).
  std::string qc_coastline = "/usr/share/gmt-gshhg/binned_GSHHS_i.nc";
  // Where the program keeps the shoreline in a form it maps in a moment
  // ($XDG_CACHE_HOME/profsnd, else ~/.cache/profsnd); empty: no cache.
  std::string cache_folder;
};

// What the platform needs to know of the environment it runs in, read with
// the settings in control/ (nothing below it calls getenv).
struct HostEnvironment {
  std::string term;        // TERM
  bool desktop = false;    // DISPLAY or WAYLAND_DISPLAY set
  bool wayland_display = false;  // WAYLAND_DISPLAY set
  std::string shell;       // SHELL
  std::string path;        // PATH (empty: unset)
};

}  // namespace profsnd
