// ECMWF's ecCodes library for BUFR messages, loaded at run time the first
// time a message is made, so that a run without BUFR output never loads it
// and a machine without it still runs. BufrHandle is the small part of the
// library the program uses: a message from a sample or from bytes, keys set
// and read by name, and the packed bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace profsnd {

struct EccodesApi;

// The Debian package that holds the run-time library, for the operator's
// message when it is missing.
inline constexpr std::string_view kEccodesPackage = "libeccodes0";

// ecCodes' value for a missing number.
inline constexpr double kBufrMissing = -1e+100;

// Loads libeccodes the first time it is called; nullptr, with the reason in
// why, when the library cannot be loaded.
const EccodesApi* load_eccodes(std::string& why);
// Loads the named library file (not cached): tests name one that is absent.
std::shared_ptr<EccodesApi> load_eccodes_from(const char* library, std::string& why);

// The folders ecCodes reads its definitions from, separated by colons (the
// overlay of ECCODES_EXTRA_DEFINITION_PATH first); empty when the library
// does not say.
std::string eccodes_definition_path(const EccodesApi& api);

class BufrHandle {
 public:
  // A message made from one of ecCodes' samples ("BUFR4"), or read from the
  // bytes of a message (copied); nullptr with the reason in why.
  static std::unique_ptr<BufrHandle> from_sample(const EccodesApi& api, const char* sample,
                                                 std::string& why);
  static std::unique_ptr<BufrHandle> from_message(const EccodesApi& api, std::string_view bytes,
                                                  std::string& why);
  ~BufrHandle();
  BufrHandle(const BufrHandle&) = delete;
  BufrHandle& operator=(const BufrHandle&) = delete;

  // Each returns 0 or ecCodes' error code (error_text names it).
  int set_long(const char* key, long value);
  int set_double(const char* key, double value);
  int set_string(const char* key, std::string_view value);
  int set_missing(const char* key);
  int set_long_array(const char* key, const std::vector<long>& values);
  int set_double_array(const char* key, const std::vector<double>& values);

  int get_long(const char* key, long& value) const;
  int get_double(const char* key, double& value) const;
  int get_string(const char* key, std::string& value) const;
  int get_size(const char* key, std::size_t& size) const;
  int get_double_array(const char* key, std::vector<double>& values) const;
  int get_long_array(const char* key, std::vector<long>& values) const;
  int get_string_array(const char* key, std::vector<std::string>& values) const;
  bool is_missing(const char* key) const;

  // The encoded message (after "pack"), or empty when there is none.
  std::string message_bytes() const;
  std::string error_text(int code) const;

 private:
  BufrHandle(const EccodesApi& api, void* handle) : api_(api), handle_(handle) {}
  const EccodesApi& api_;
  void* handle_;
};

}  // namespace profsnd
