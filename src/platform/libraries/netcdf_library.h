// libnetcdf for the coastline of the position test (GSHHG's binned netCDF
// files), loaded at run time the first time a position is tested, like
// ecCodes: a run that tests no position never loads it. The one thing the
// program asks of it: whole integer variables of a file.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace profsnd {

struct NetcdfApi;

// The Debian package that holds the run-time library.
inline constexpr std::string_view kNetcdfPackage = "libnetcdf19";

// Loads libnetcdf the first time it is called; nullptr, with the reason in
// why, when the library cannot be loaded.
const NetcdfApi* load_netcdf(std::string& why);
// Loads the named library file (not cached): tests name one that is absent.
std::shared_ptr<NetcdfApi> load_netcdf_from(const char* library, std::string& why);

// Reads each named variable of the file whole, as 32-bit integers (one
// vector per name, in order); false, with the reason in why, when the file
// cannot be read or lacks one of them.
bool read_netcdf_integers(const NetcdfApi& api, const std::string& path,
                          std::span<const char* const> names,
                          std::vector<std::vector<std::int32_t>>& values, std::string& why);

}  // namespace profsnd
