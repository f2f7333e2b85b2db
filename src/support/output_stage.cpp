/*
 * Writes a group of products to disk as one set and then reports the outcomes on the console. The
 * first product leads: unless its file is written, the rest are dropped and only its messages
 * appear. Products with a refused name stay out of the set. Outcomes of the products asked for are
 * gathered in run.products before anything is shown, so the messages follow the finished writes.
 */
#include "support/output_stage.h"

#include <cerrno>

#include "runtime/console_records.h"
#include "support/file_open.h"

namespace profsnd {

namespace {

// Whether a temporary file that could not be made failed for want of room
// (a write failure, like one that could not be filled) rather than because
// the name or its folder cannot take a file.
bool failed_while_writing(int error) {
  return error == EFBIG || error == ENOSPC || error == EIO || error == EDQUOT;
}

bool in_set(const Product& p) { return !p.name_refused; }

void show_errors(Console& c, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) write_record(c, " *** ERROR " + line);
}

}  // namespace

std::vector<std::string> product_error_lines(const Product& p, const FileWritten& written) {
  // A product that already carries a failure text reports that, and the result of the write is not
  // consulted.
  if (!p.failure.empty()) return {p.failure, "Writing File: " + p.name};
  std::vector<std::string> lines;
  switch (written.failed_at) {
    case WriteStep::renaming:
      lines = rename_failure_lines(written, p.name);
      break;
    case WriteStep::removing:
      lines = {"Removing File: " + written.path + ": " + file_error_reason(written.error)};
      break;
    default:
      lines = {p.what + " not written: " + file_error_reason(written.error)};
  }
  // A full disk met while opening is worded as a write failure: ENOSPC gives "Writing File" even
  // when says_opening is set.
  const bool opening =
      p.says_opening && written.failed_at == WriteStep::opening && !failed_while_writing(written.error);
  lines.push_back((opening ? "Opening File: " : "Writing File: ") + p.name);
  return lines;
}

StageResult write_products(Run& run, const std::vector<Product>& products, FileSystem& fs) {
  StageResult result;
  run.products.clear();
  if (products.empty()) return result;
  Console& c = run.console();
  const Product& first = products.front();

  std::vector<FileWritten> written(products.size());
  // Nothing is written at all when the first product has no bytes or a refused name, since the
  // others depend on it.
  if (first.bytes && in_set(first)) {
    std::vector<SetFile> set;
    std::vector<std::size_t> row_of;
    for (std::size_t i = 0; i < products.size(); ++i) {
      if (!in_set(products[i])) continue;
      set.push_back({products[i].name, products[i].bytes});
      // Keeps the way back from set position to product: with the middle one of three refused,
      // row_of holds 0 and 2, and outcome[1] goes to written[2].
      row_of.push_back(i);
    }
    const std::vector<FileWritten> outcome = write_file_set(set, fs);
    for (std::size_t k = 0; k < outcome.size(); ++k) written[row_of[k]] = outcome[k];
  }

  for (std::size_t i = 0; i < products.size(); ++i) {
    const Product& p = products[i];
    if (!p.asked) continue;
    ProductOutcome o{p.kind, p.name, false, false, {}, {}};
    if (i > 0 && !result.first_written) {
      o.reason = "not written";
    } else if (p.bytes && written[i].ok() && in_set(p)) {
      o.written = true;
      o.remark = p.remark;
      if (i == 0) result.first_written = true;
    } else if (!p.bytes && p.failure.empty()) {
      o.reason = p.refusal.empty() ? "not made" : p.refusal;
    } else {
      // Reached by a failure text without bytes, a refused name despite bytes, or a write that did
      // not succeed; only the first error line is kept as the reason.
      o.failed = true;
      o.reason = product_error_lines(p, written[i]).front();
    }
    run.products.push_back(o);
  }

  if (!result.first_written) {
    // Nothing of the set is in place: the others are not the pass's outcome.
    run.products.resize(1);
    for (const std::string& record : first.records) write_record(c, record);
    const ProductOutcome& o = run.products.front();
    if (o.failed) show_errors(c, product_error_lines(first, written[0]));
    result.any_failed = o.failed;
    note_refusal(run, o.reason);
    return result;
  }

  // Counts asked products only, just as the rows were added, so row falls behind i once a product
  // is skipped.
  std::size_t row = 0;
  for (std::size_t i = 0; i < products.size(); ++i) {
    const Product& p = products[i];
    if (!p.asked) continue;
    const ProductOutcome& o = run.products[row++];
    if (o.written && p.show) p.show(run);
    for (const std::string& record : p.records) write_record(c, record);
    if (o.written) {
      write_record(c, FreeForm() << p.label + " output is:" << p.name);
    } else if (o.failed) {
      show_errors(c, product_error_lines(p, written[i]));
      result.any_failed = true;
    }
  }
  return result;
}

}  // namespace profsnd
