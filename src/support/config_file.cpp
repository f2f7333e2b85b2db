#include "support/config_file.h"

#include <cerrno>

namespace profsnd {

namespace {
constexpr const char* kConfigName = "CFSYS.CFG";
}

int load_config(Run& run) {
  int error = 0;
  auto bytes = read_file_bytes(kConfigName, &error);
  if (!bytes) return 1;
  SystemConfig& cfg = run.config;
  for (std::size_t w = 0; w < 36 && 2 * w + 1 < bytes->size(); ++w) {
    auto lo = static_cast<unsigned char>((*bytes)[2 * w]);
    auto hi = static_cast<unsigned char>((*bytes)[2 * w + 1]);
    auto v = static_cast<std::int16_t>(lo | (hi << 8));
    if (w == 0) cfg.file_word0 = v;
    else cfg.word[w] = v;
  }
  return bytes->size() >= 72 ? 0 : -1;
}

int save_config(Run& run) {
  std::string bytes(72, '\0');
  for (std::size_t w = 0; w < 36; ++w) {
    std::int16_t v = w == 0 ? run.config.file_word0 : run.config.word[w];
    bytes[2 * w] = static_cast<char>(v & 0xFF);
    bytes[2 * w + 1] = static_cast<char>((v >> 8) & 0xFF);
  }
  return write_file_replacing(kConfigName, bytes);
}

}  // namespace profsnd
