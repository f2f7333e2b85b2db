#include "qc/profile_loader.h"
namespace profsnd {
void load_profile_data(Run& run, bool, std::string_view, bool) { run.header.status = 1; }
}  // namespace profsnd
