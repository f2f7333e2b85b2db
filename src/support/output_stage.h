// The output stage of a pass. Every product of the pass (the report, its
// BUFR message, its picture, and whatever comes next) is a row of one list:
// its name, its bytes or why it was not made, and its console records. The
// stage writes the list as one set of files, then shows each row; the
// console, the batch outcome line (Run::products) and the exit code all come
// from the list, so a new product is a new row.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/files.h"
#include "state/run.h"

namespace profsnd {

struct Product {
  std::string kind;   // the outcome line's word: "report", "message", "picture"
  std::string label;  // "TESAC" shows " TESAC output is: NAME"
  std::string what;   // "BUFR file" shows " *** ERROR BUFR file not written: REASON"
  std::string name;   // its file
  // False when the pass was not asked for it: no new file, and an older
  // file of the name goes, as it belongs to another cast.
  bool asked = true;
  std::optional<std::string> bytes;  // none when it was not made
  std::string failure;  // why it could not be made: an error, the run ends with exit code 1
  std::string refusal;  // why none was made though nothing failed (the records say so)
  // The name is not the product's to write (it is the input file or the
  // report): no file of that name is touched.
  bool name_refused = false;
  // A file that cannot be created is said with "Opening File:" (the
  // report's text), else with "Writing File:".
  bool says_opening = false;
  std::vector<std::string> records;   // console records shown before its outcome
  std::string remark;  // what the batch outcome line adds once it is written
  std::function<void(Run&)> show;     // shown first once the set is in place
};

struct StageResult {
  bool first_written = false;  // the first product (the set's leader) is in place
  bool any_failed = false;     // a product asked for failed (the run ends with exit code 1)
};

// Writes the products as one set, the first one leading: when it was not
// made or cannot be written nothing is put in place, its records and errors
// are shown and its reason becomes the pass's refusal. Otherwise each row is
// shown in order, once all are in place: its show, its records, then
// " LABEL output is: NAME" or its error lines. Run::products holds the
// outcome of every row asked for.
StageResult write_products(Run& run, const std::vector<Product>& products,
                           FileSystem& fs = system_file_system());

// The error lines (without " *** ERROR ") of a product that was not made or
// not written; the last one names the file.
std::vector<std::string> product_error_lines(const Product& product, const FileWritten& written);

}  // namespace profsnd
