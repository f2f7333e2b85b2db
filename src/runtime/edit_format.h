// Numeric fields by edit descriptor, as the run-time reads and writes them.
//
// Input: Fw.d reads w columns; blanks in the field are ignored, an all-blank
// field is 0, a field without a decimal point has its last d digits taken as
// decimals, and an exponent (E or D, or a sign after the digits) is allowed.
// Layouts such as "(1x,f6.0,2(1x,f5.2))" combine nX, Fw.d (and Iw), repeat
// counts and parenthesised groups.
//
// Output: Iw and Iw.m right-aligned integers, Fw.d fixed-point numbers; a
// value too wide for its field fills it with asterisks.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace profsnd {

// Reads one F field of width text.size() with d implied decimals.
std::optional<double> read_f_field(std::string_view text, int decimals);
// Reads one I field: an optional sign and digits, blanks ignored, all-blank 0.
std::optional<long> read_i_field(std::string_view text);

// One compiled input layout: a flat list of skips and fields.
struct EditItem {
  enum Kind { skip, real, integer } kind;
  int width;
  int decimals;
};
struct EditLayout {
  std::vector<EditItem> items;
  int field_count() const;
};

// Compiles a layout; nullopt when the text is not a valid layout.
std::optional<EditLayout> parse_layout(std::string_view layout);

// Reads the fields of a layout from a record (columns past the end of the
// record read as blanks). Fields that do not convert are reported as nullopt;
// the others still hold their values.
std::vector<std::optional<double>> read_record(std::string_view record, const EditLayout& layout);
// The first values.size() fields of a layout into values, allocating
// nothing (the loader reads every data line so): bit i of the answer is set
// when field i converted; a field the layout lacks is left unset.
unsigned read_record_fields(std::string_view record, const EditLayout& layout,
                            std::span<double> values);

// Output fields.
std::string format_i(long value, int width, int min_digits = 1);
std::string format_f(double value, int width, int decimals);
// A count right-aligned in width columns, widened when it has more digits
// (never asterisks): level counts of casts beyond the four-digit fields.
std::string format_count(long value, int width);

// The general layout of free-form records for one number.
std::string format_general(double value);
std::string format_general(long value);

}  // namespace profsnd
