/*
 * Merges CSV rows of table entries into copies of the installed ecCodes text tables and writes the
 * results below the given temporary folder. Each half first gathers the fixture rows by code, then
 * reads the installed file line by line. Sequences are replaced whole: their old lines are dropped
 * and new ones added at the end. Elements are patched in place, because only three of their
 * columns come from the CSV.
 */
#include "testkit/bufr_tables.h"

#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace profsnd::testing {

namespace {

// The closing slash is needed, as file names are appended to it directly.
constexpr const char* kInstalled = "/usr/share/eccodes/definitions/bufr/tables/0/wmo/39/";

// One line of a CSV file, quoted fields with commas and doubled quotes.
std::vector<std::string> csv_fields(const std::string& line) {
  // Starting with one empty field keeps back() valid. For example a,"b, ""c""", gives three
  // fields: a, then b, "c", then an empty one.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Tested before the plain quote below, which would otherwise toggle twice and lose the quote
    // character.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back() += c;
    }
  }
  return fields;
}

std::vector<std::vector<std::string>> csv_rows(const std::string& fixture) {
  std::istringstream in(read_text(source_path("tests/fixtures/bufr/" + fixture)));
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(in, line);  // the column names
  while (std::getline(in, line))
    if (!line.empty()) rows.push_back(csv_fields(line));
  return rows;
}

}  // namespace

std::string write_wmo42_overlay(const TempDir& dir) {
  const std::string version = "bufr/tables/0/wmo/42/";
  std::filesystem::create_directories(dir.file(version));

  // Table D: FXY1 (column 3) is the sequence, FXY2 (column 6) its entries
  // in order.
  std::vector<std::string> order;
  // The map sorts its keys, so order keeps the sequences as the fixture first names them, for
  // writing out.
  std::map<std::string, std::vector<std::string>> sequences;
  for (const auto& row : csv_rows("wmo42_TableD_315006.csv")) {
    if (!sequences.count(row.at(2))) order.push_back(row.at(2));
    sequences[row.at(2)].push_back(row.at(5));
  }
  std::istringstream installed_sequences(read_text(std::string(kInstalled) + "sequence.def"));
  std::string sequence_def, line;
  while (std::getline(installed_sequences, line)) {
    // The code is the six characters after the opening quote; a matching line is left out here and
    // written anew below.
    const bool replaced = line.size() > 8 && line[0] == '"' && sequences.count(line.substr(1, 6));
    if (!replaced) sequence_def += line + "\n";
  }
  for (const std::string& name : order) {
    sequence_def += "\"" + name + "\" = [ ";
    for (std::size_t i = 0; i < sequences[name].size(); ++i)
      sequence_def += (i ? ", " : " ") + sequences[name][i];
    sequence_def += " ]\n";
  }
  dir.write(version + "sequence.def", sequence_def);

  // Table B: scale, reference and width from WMO's row; the key, type, unit
  // (as ecCodes spells it) and CREX columns of the installed row.
  std::map<std::string, std::vector<std::string>> elements;
  // A later row with the same code replaces an earlier one, so elements.size() counts distinct
  // codes.
  for (const auto& row : csv_rows("wmo42_TableB_315006.csv")) elements[row.at(2)] = row;
  std::istringstream installed_elements(read_text(std::string(kInstalled) + "element.table"));
  std::string element_table;
  std::size_t replaced = 0;
  while (std::getline(installed_elements, line)) {
    std::vector<std::string> cells;
    std::stringstream split(line);
    for (std::string cell; std::getline(split, cell, '|');) cells.push_back(cell);
    const auto wmo = cells.empty() ? elements.end() : elements.find(cells[0]);
    // A shorter line has too few cells to patch, so it is copied unchanged and not counted as
    // replaced.
    if (wmo != elements.end() && cells.size() >= 11) {
      const auto& w = wmo->second;
      cells[5] = w.at(5);
      cells[6] = w.at(6);
      cells[7] = w.at(7);
      line.clear();
      for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "|" : "") + cells[i];
      ++replaced;
    }
    element_table += line + "\n";
  }
  // Each code must have been patched exactly once for the counts to agree. The throw comes before
  // element.table is written, but sequence.def is already there.
  if (replaced != elements.size())
    throw std::runtime_error("an element of WMO's rows is not in the installed tables");
  dir.write(version + "element.table", element_table);
  return dir.path();
}

}  // namespace profsnd::testing
