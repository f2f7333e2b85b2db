// The plumbing of the libraries the program loads with dlopen when first
// used (SDL2, libpng, ecCodes, cairo, libnetcdf): opening one, looking up its
// functions, and the first of its names that loads, kept for the rest of the
// run.
#pragma once

#include <dlfcn.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace profsnd {

// Opens a library for its functions; null, with dlerror's reason in why.
// The library is never unloaded (RTLD_NODELETE): its fonts, caches and
// handlers may outlive the table that opened it.
inline void* open_library(const char* name, std::string& why) {
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!library) why = dlerror();
  return library;
}

// Sets f to the library's function of that name; false when it has none.
template <typename F>
bool look_up(void* library, F& f, const char* name) {
  f = reinterpret_cast<F>(dlsym(library, name));
  return f != nullptr;
}

// The table of the first of names that loads, tried once per run and table
// type; null, with the reason the first name failed for, when none does.
template <typename Api>
const Api* load_first(std::initializer_list<const char*> names,
                      std::shared_ptr<Api> (*load_from)(const char*, std::string&),
                      std::string& why) {
  static std::shared_ptr<Api> api;
  static bool tried = false;
  static std::string failure;
  if (!tried) {
    tried = true;
    for (const char* name : names) {
      std::string reason;
      api = load_from(name, reason);
      if (api) break;
      if (failure.empty()) failure = reason;
    }
  }
  if (!api) why = failure;
  return api.get();
}

}  // namespace profsnd
