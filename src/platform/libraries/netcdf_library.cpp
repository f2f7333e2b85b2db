// The netCDF library. netcdf.h gives the types only: every function comes
// from libnetcdf through dlopen, the first time a coastline is read.
#include "platform/libraries/netcdf_library.h"

#include <netcdf.h>

#include "platform/libraries/loaded_library.h"

namespace profsnd {

// Each pointer takes its type from the declaration in netcdf.h; decltype does not evaluate its
// operand, so the program needs no link against libnetcdf. load_netcdf_from hands out a table only
// when every pointer is set, so callers use them untested.
struct NetcdfApi {
  void* library = nullptr;
  decltype(&nc_open) open = nullptr;
  decltype(&nc_close) close = nullptr;
  decltype(&nc_inq_varid) inq_varid = nullptr;
  decltype(&nc_inq_varndims) inq_varndims = nullptr;
  decltype(&nc_inq_vardimid) inq_vardimid = nullptr;
  decltype(&nc_inq_dimlen) inq_dimlen = nullptr;
  decltype(&nc_get_var_int) get_var_int = nullptr;
  decltype(&nc_strerror) strerror = nullptr;

  ~NetcdfApi() {
    if (library) dlclose(library);
  }
};

std::shared_ptr<NetcdfApi> load_netcdf_from(const char* library, std::string& why) {
  void* lib = open_library(library, why);
  if (!lib) return nullptr;
  auto api = std::make_shared<NetcdfApi>();
  // The table owns the handle from here on, so the early return below closes it through the
  // destructor.
  api->library = lib;
  const bool found = look_up(lib, api->open, "nc_open") && look_up(lib, api->close, "nc_close") &&
                     look_up(lib, api->inq_varid, "nc_inq_varid") &&
                     look_up(lib, api->inq_varndims, "nc_inq_varndims") &&
                     look_up(lib, api->inq_vardimid, "nc_inq_vardimid") &&
                     look_up(lib, api->inq_dimlen, "nc_inq_dimlen") &&
                     look_up(lib, api->get_var_int, "nc_get_var_int") &&
                     look_up(lib, api->strerror, "nc_strerror");
  if (!found) {
    why = std::string(library) + " lacks a function this program uses";
    return nullptr;
  }
  return api;
}

const NetcdfApi* load_netcdf(std::string& why) {
  // A failure is kept as well: a library installed while the program runs is not found until the
  // next start.
  return load_first<NetcdfApi>({"libnetcdf.so.19", "libnetcdf.so.22", "libnetcdf.so"}, load_netcdf_from, why);
}

bool read_netcdf_integers(const NetcdfApi& api, const std::string& path,
                          std::span<const char* const> names,
                          std::vector<std::vector<std::int32_t>>& values, std::string& why) {
  int file = 0;
  if (int status = api.open(path.c_str(), NC_NOWRITE, &file); status != NC_NOERR) {
    why = path + ": " + api.strerror(status);
    return false;
  }
  // Drops what the caller had in values; after a later failure the variables already read stay
  // filled.
  values.assign(names.size(), {});
  for (std::size_t i = 0; i < names.size(); ++i) {
    int variable = 0, dimensions = 0;
    // Each step runs only while status is good, so the first error is the one reported.
    int status = api.inq_varid(file, names[i], &variable);
    if (status == NC_NOERR) status = api.inq_varndims(file, variable, &dimensions);
    // Stays 1 for a scalar (no dimensions), which gives a vector of one element; a variable along
    // a dimension of 500 gives 500.
    std::size_t count = 1;
    if (status == NC_NOERR && dimensions == 1) {
      int dimension = 0;
      status = api.inq_vardimid(file, variable, &dimension);
      if (status == NC_NOERR) status = api.inq_dimlen(file, dimension, &count);
    } else if (status == NC_NOERR && dimensions != 0) {
      // nc_inq_vardimid writes one id per dimension, so two or more would overrun the single int
      // above.
      status = NC_EINVAL;
    }
    if (status == NC_NOERR) {
      // nc_get_var_int writes the whole variable without knowing the buffer's size, so the room
      // must be made first.
      values[i].resize(count);
      if (count > 0) status = api.get_var_int(file, variable, values[i].data());
    }
    if (status != NC_NOERR) {
      why = path + ": " + names[i] + ": " + api.strerror(status);
      api.close(file);
      return false;
    }
  }
  api.close(file);
  return true;
}

}  // namespace profsnd
