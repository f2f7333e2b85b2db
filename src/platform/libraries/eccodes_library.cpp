// The ecCodes library. eccodes.h gives the types only: every function comes
// from libeccodes through dlopen, the first time a message is made.
#include "platform/libraries/eccodes_library.h"

#include <cstdlib>

#include "platform/libraries/loaded_library.h"
#include <eccodes.h>

namespace profsnd {

// Makes, fills, reads and writes out BUFR messages through a table of ecCodes functions found at
// run time. load_eccodes gives the table, from_sample or from_message makes a handle with it, and
// the set and get calls work on that handle by key until message_bytes copies the message out.
// Those calls pass on ecCodes' own code, 0 for success, which error_text turns into words. The
// library has to stay loaded while a handle lives, since its destructor calls into it. The
// assertion stops the build if the program's missing value differs from ecCodes' own.
static_assert(kBufrMissing == CODES_MISSING_DOUBLE);

// The ecCodes functions the program uses, looked up once.
struct EccodesApi {
  void* library = nullptr;
  decltype(&codes_bufr_handle_new_from_samples) new_from_samples = nullptr;
  decltype(&codes_handle_new_from_message_copy) new_from_message_copy = nullptr;
  decltype(&codes_handle_delete) handle_delete = nullptr;
  decltype(&codes_set_long) set_long = nullptr;
  decltype(&codes_set_double) set_double = nullptr;
  decltype(&codes_set_string) set_string = nullptr;
  decltype(&codes_set_missing) set_missing = nullptr;
  decltype(&codes_set_long_array) set_long_array = nullptr;
  decltype(&codes_set_double_array) set_double_array = nullptr;
  decltype(&codes_get_long) get_long = nullptr;
  decltype(&codes_get_double) get_double = nullptr;
  decltype(&codes_get_string) get_string = nullptr;
  decltype(&codes_get_size) get_size = nullptr;
  decltype(&codes_get_double_array) get_double_array = nullptr;
  decltype(&codes_get_long_array) get_long_array = nullptr;
  decltype(&codes_get_string_array) get_string_array = nullptr;
  decltype(&codes_is_missing) is_missing = nullptr;
  decltype(&codes_get_message) get_message = nullptr;
  decltype(&codes_get_error_message) error_message = nullptr;
  decltype(&codes_definition_path) definition_path = nullptr;  // may be absent

  ~EccodesApi() {
    // The cached library stays loaded until the program ends; a library
    // loaded for one test is given back with its table. It is opened with
    // RTLD_NODELETE: ecCodes keeps its definition tables in a context of
    // its own until the process ends, and a leak check after exit has to
    // find them still reachable from the library's mapped data.
    if (library) dlclose(library);
  }
};

namespace {

codes_handle* as_handle(void* h) { return static_cast<codes_handle*>(h); }

}  // namespace

std::shared_ptr<EccodesApi> load_eccodes_from(const char* library, std::string& why) {
  void* lib = open_library(library, why);
  if (!lib) return nullptr;
  auto api = std::make_unique<EccodesApi>();
  // From here the table owns the handle, so the early return below also closes the library.
  api->library = lib;
  bool found = look_up(lib, api->new_from_samples, "codes_bufr_handle_new_from_samples") &&
               look_up(lib, api->new_from_message_copy, "codes_handle_new_from_message_copy") &&
               look_up(lib, api->handle_delete, "codes_handle_delete") &&
               look_up(lib, api->set_long, "codes_set_long") &&
               look_up(lib, api->set_double, "codes_set_double") &&
               look_up(lib, api->set_string, "codes_set_string") &&
               look_up(lib, api->set_missing, "codes_set_missing") &&
               look_up(lib, api->set_long_array, "codes_set_long_array") &&
               look_up(lib, api->set_double_array, "codes_set_double_array") &&
               look_up(lib, api->get_long, "codes_get_long") &&
               look_up(lib, api->get_double, "codes_get_double") &&
               look_up(lib, api->get_string, "codes_get_string") &&
               look_up(lib, api->get_size, "codes_get_size") &&
               look_up(lib, api->get_double_array, "codes_get_double_array") &&
               look_up(lib, api->get_long_array, "codes_get_long_array") &&
               look_up(lib, api->get_string_array, "codes_get_string_array") &&
               look_up(lib, api->is_missing, "codes_is_missing") &&
               look_up(lib, api->get_message, "codes_get_message") &&
               look_up(lib, api->error_message, "codes_get_error_message");
  if (!found) {
    why = std::string(library) + " lacks a function this program uses (too old an ecCodes)";
    return nullptr;
  }
  // Optional: the result is ignored, and eccodes_definition_path tests the pointer before calling
  // it.
  look_up(lib, api->definition_path, "codes_definition_path");
  return api;
}

const EccodesApi* load_eccodes(std::string& why) {
  return load_first<EccodesApi>({"libeccodes.so.0", "libeccodes.so"}, load_eccodes_from, why);
}

std::unique_ptr<BufrHandle> BufrHandle::from_sample(const EccodesApi& api, const char* sample,
                                                    std::string& why) {
  // The null context stands for ecCodes' default one. The new handle belongs to the BufrHandle
  // made from it, whose destructor deletes it.
  codes_handle* h = api.new_from_samples(nullptr, sample);
  if (!h) {
    why = std::string("ecCodes has no sample ") + sample;
    return nullptr;
  }
  return std::unique_ptr<BufrHandle>(new BufrHandle(api, h));
}

std::unique_ptr<BufrHandle> BufrHandle::from_message(const EccodesApi& api, std::string_view bytes,
                                                     std::string& why) {
  // ecCodes copies the bytes, so the caller may let go of them when this returns. The values in a
  // BUFR data section can be read only after the key unpack has been set to 1.
  codes_handle* h = api.new_from_message_copy(nullptr, bytes.data(), bytes.size());
  if (!h) {
    why = "not a message ecCodes can read";
    return nullptr;
  }
  return std::unique_ptr<BufrHandle>(new BufrHandle(api, h));
}

BufrHandle::~BufrHandle() { api_.handle_delete(as_handle(handle_)); }

int BufrHandle::set_long(const char* key, long value) {
  return api_.set_long(as_handle(handle_), key, value);
}

int BufrHandle::set_double(const char* key, double value) {
  return api_.set_double(as_handle(handle_), key, value);
}

int BufrHandle::set_string(const char* key, std::string_view value) {
  // The copy ends in a zero byte, which a string_view does not promise. ecCodes takes the length
  // by pointer, hence the local variable.
  std::string text(value);
  std::size_t length = text.size();
  return api_.set_string(as_handle(handle_), key, text.c_str(), &length);
}

int BufrHandle::set_missing(const char* key) { return api_.set_missing(as_handle(handle_), key); }

int BufrHandle::set_long_array(const char* key, const std::vector<long>& values) {
  return api_.set_long_array(as_handle(handle_), key, values.data(), values.size());
}

int BufrHandle::set_double_array(const char* key, const std::vector<double>& values) {
  return api_.set_double_array(as_handle(handle_), key, values.data(), values.size());
}

int BufrHandle::get_long(const char* key, long& value) const {
  return api_.get_long(as_handle(handle_), key, &value);
}

int BufrHandle::get_double(const char* key, double& value) const {
  return api_.get_double(as_handle(handle_), key, &value);
}

int BufrHandle::get_string(const char* key, std::string& value) const {
  char text[1024];
  // Goes in as the room in the buffer, closing zero included. A value that does not fit is an
  // error and gives an empty string, not a shortened one.
  std::size_t length = sizeof text;
  int error = api_.get_string(as_handle(handle_), key, text, &length);
  value = error == 0 ? std::string(text) : std::string();
  return error;
}

int BufrHandle::get_size(const char* key, std::size_t& size) const {
  return api_.get_size(as_handle(handle_), key, &size);
}

namespace {

// A number array of a key: its size first, then the values.
template <typename T, typename Get>
int get_array(const BufrHandle& h, void* handle, Get get, const char* key, std::vector<T>& values) {
  std::size_t size = 0;
  // If the size cannot be read, values keeps what it had. If the read after it fails, values has
  // been resized already, so only the return code tells whether its contents count.
  if (int error = h.get_size(key, size); error != 0) return error;
  values.assign(size, T{});
  int error = get(as_handle(handle), key, values.data(), &size);
  // ecCodes has put the number of values it wrote into size: with room for 100 and 80 written, the
  // 20 unused zeros at the end are cut off.
  values.resize(size);
  return error;
}

}  // namespace

int BufrHandle::get_double_array(const char* key, std::vector<double>& values) const {
  return get_array(*this, handle_, api_.get_double_array, key, values);
}

int BufrHandle::get_long_array(const char* key, std::vector<long>& values) const {
  return get_array(*this, handle_, api_.get_long_array, key, values);
}

int BufrHandle::get_string_array(const char* key, std::vector<std::string>& values) const {
  std::size_t size = 0;
  if (int error = get_size(key, size); error != 0) return error;
  // ecCodes makes a copy of each text for the caller to free.
  std::vector<char*> texts(size, nullptr);
  int error = api_.get_string_array(as_handle(handle_), key, texts.data(), &size);
  // Cleared whatever the result, so a failed read gives an empty list; only a failed size lookup
  // leaves values as it was.
  values.clear();
  for (std::size_t i = 0; i < size && error == 0; ++i) {
    // A null text becomes an empty one, since a std::string cannot be made from null. The copy is
    // taken before the text is freed.
    values.emplace_back(texts[i] ? texts[i] : "");
    std::free(texts[i]);
  }
  return error;
}

bool BufrHandle::is_missing(const char* key) const {
  int error = 0;
  int missing = api_.is_missing(as_handle(handle_), key, &error);
  // False also covers a check that failed, for example on a key the message does not have, so it
  // does not prove that a value is there.
  return error == 0 && missing != 0;
}

std::string BufrHandle::message_bytes() const {
  const void* bytes = nullptr;
  std::size_t size = 0;
  // The pointer leads to memory of the handle, so the bytes are copied out before the handle
  // changes or goes. The size is passed because a message may contain zero bytes. Values set in a
  // BUFR data section reach the message only after the key pack has been set to 1.
  if (api_.get_message(as_handle(handle_), &bytes, &size) != 0 || !bytes) return {};
  return std::string(static_cast<const char*>(bytes), size);
}

std::string BufrHandle::error_text(int code) const { return api_.error_message(code); }

std::string eccodes_definition_path(const EccodesApi& api) {
  // The result is empty both when this ecCodes has no such function and when it reports no path; a
  // caller cannot tell the two apart.
  if (!api.definition_path) return {};
  const char* path = api.definition_path(nullptr);
  return path ? std::string(path) : std::string();
}

}  // namespace profsnd
