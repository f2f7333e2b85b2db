// The coastline of the position test: GSHHG's shorelines as GMT bins them
// (the netCDF files of the Debian package gmt-gshhg-low), read once per run.
// The sphere is cut into square bins (5 degrees at the intermediate
// resolution); each bin holds the pieces of shoreline inside it and the
// level at its corners: 0 ocean, 1 land, 2 lake, 3 island in a lake, 4 pond
// on such an island. Antarctica's coast is its ice front (the shelves count
// as land for a ship).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/libraries/netcdf_library.h"
#include "platform/os/mapped_file.h"
#include "qc/quality_checks.h"

namespace profsnd {

// The Debian package and the file of the intermediate resolution (about
// 1 km between the points of a shore).
inline constexpr std::string_view kCoastlinePackage = "gmt-gshhg-low";
inline constexpr const char* kCoastlineFile = "/usr/share/gmt-gshhg/binned_GSHHS_i.nc";

struct Coastline {
  int bins_across = 0, bins_down = 0;  // bins in 360 degrees of longitude, in 180 of latitude
  double bin_degrees = 0;
  // Per bin, counted from 90 N and 0 E: the levels of its corners (3 bits
  // each: south-west, south-east, north-east, north-west), its first
  // segment and how many it has.
  std::span<const std::int32_t> corner_levels, first_segment, segment_count;
  // Per segment: its points, level, and where it leaves and enters the bin
  // (packed as GMT packs them), and its first point.
  std::span<const std::int32_t> segment_info, first_point;
  // Per point: the position in the bin from its south-west corner, in
  // 1/65535 of the bin's side.
  std::span<const std::uint16_t> x, y;
  // What the tables lie in: the arrays read from the netCDF file, or the
  // mapped cache.
  std::shared_ptr<const void> storage;
};

// Reads a binned GSHHG file; nullopt, with the reason in why.
std::optional<Coastline> read_coastline(const NetcdfApi& api, const std::string& path, std::string& why);

// The shoreline as a cache file of this program: the tables as they lie in
// memory behind a header that names the source's size and time. Loading
// libnetcdf and opening the HDF5 file cost more than a whole run; the
// mapped cache costs the pages a test touches.
std::string coastline_cache_bytes(const Coastline& c, const FileStamp& source);
// The shoreline of a mapped cache; nullopt when it is not one made from a
// source of that stamp, or does not hold together.
std::optional<Coastline> coastline_from_cache(std::shared_ptr<const MappedFile> file, const FileStamp& source);

// The level of the shore at a position (0 ocean, 1 land, 2 lake, ...).
int shore_level(const Coastline& c, double latitude, double longitude);

// Whether a position is on land, and how far from water it then is.
PositionAtSea position_at_sea(const Coastline& c, double latitude, double longitude);

}  // namespace profsnd
