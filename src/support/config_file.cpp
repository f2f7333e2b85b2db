#include "support/config_file.h"

#include "platform/os/files.h"
#include "support/file_open.h"
#include "support/io_error.h"

namespace profsnd {

namespace {
constexpr std::size_t kWords = 36;
}

std::string config_image(const SystemConfig& config) {
  std::string bytes(2 * kWords, '\0');
  for (std::size_t w = 0; w < kWords; ++w) {
    auto v = static_cast<std::uint16_t>(w == 0 ? config.file_word0 : config.word[w]);
    bytes[2 * w] = static_cast<char>(v & 0xFF);
    bytes[2 * w + 1] = static_cast<char>(v >> 8);
  }
  return bytes;
}

int load_config(Run& run) {
  ByteFile file;
  int status = 0;
  if (!open_file(file, kConfigName, status, "OLD")) {
    if (status != kFileMissing) run.config_read_error = status;
    return 1;
  }
  unsigned char bytes[2 * kWords];
  std::size_t got = 0;
  status = file.read(bytes, sizeof bytes, got);
  file.close();
  SystemConfig& config = run.config;
  for (std::size_t w = 0; 2 * w + 1 < got; ++w) {
    auto v = static_cast<std::int16_t>(bytes[2 * w] | (bytes[2 * w + 1] << 8));
    if (w == 0) config.file_word0 = v;
    else config.word[w] = v;
  }
  return status;
}

int save_config(Run& run) {
  // What could not be read is kept as it is.
  if (run.config_read_error != 0) return run.config_read_error;
  ByteFile file;
  int status = 0;
  // Opening first tells a folder or file that cannot be written; the block
  // itself goes to a temporary file renamed over the old one, so a failed
  // write never leaves half a configuration behind.
  if (open_file(file, kConfigName, status, "UNKNOWN")) {
    file.close();
    status = write_file_replacing(kConfigName, config_image(run.config));
  }
  // A failed open is shown as well: the drop number is lost and the pass
  // ends without a report, which the operator must be told.
  report_write_error(run, kConfigName, status);
  return status;
}

}  // namespace profsnd
