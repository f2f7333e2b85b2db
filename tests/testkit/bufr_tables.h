// ecCodes definitions of master tables 42 made from WMO's own rows: the
// Table D rows of 3 15 006 and of the sequences it holds, and the Table B
// rows of every element they use (tests/fixtures/bufr, from WMO's BUFR4
// tables, version 42), laid over the installed tables of version 39. The
// keys' names are ecCodes' own, from the version 39 table.
#pragma once

#include <string>

#include "testkit/test_run.h"

namespace profsnd::testing {

// Writes the overlay into dir (bufr/tables/0/wmo/42/) for
// ECCODES_EXTRA_DEFINITION_PATH; the folder itself is returned. Throws when
// an element of WMO's rows has no key in the installed tables.
std::string write_wmo42_overlay(const TempDir& dir);

}  // namespace profsnd::testing
