// Header handling shared by the instrument readers: the next meaningful
// header line (comment lines echoed and skipped), free-text positions with
// their plausibility check, the check of the cast's date and time, and the
// date and time confirmations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cast/cast_facts.h"
#include "state/run.h"

namespace profsnd {

// Reads lines of the data file into the line buffer until one that is not a
// comment ("//" in columns 1-2), echoing every line read. The end of the
// file here is the fatal run-time stop, naming the file.
void read_header_line(Run& run);
// Writes a line of an input file to the console as its text is: a file
// written on a Windows PC (MK21 exports) has its degree signs and accents in
// Windows-1252, a newer one UTF-8.
void echo_file_text(Run& run, std::string_view text);

struct ParsedPosition {
  std::int16_t degrees = 0;
  float minutes = 0.0f;  // 0 <= minutes < 60
  char hemisphere = ' ';
};

// The position in an upper-cased text: degrees, then minutes, then seconds
// (any of them with a fraction), and the hemisphere letter anywhere (the
// first of letters wins, and is the default when letter_required is false).
// nullopt for a text that holds no number, more than three numbers, a letter
// other than the hemisphere against a number, seconds or minutes of 60 or
// more, or a position past limit (90 0.1 N, 180 0 1 E: position_possible).
// hemisphere is the letter chosen, on failure too.
std::optional<ParsedPosition> parse_position_text(std::string_view text, std::string_view letters,
                                                  int limit, char& hemisphere,
                                                  bool letter_required);

// A latitude and a longitude typed by the operator, in this order, each
// with its hemisphere letter (after the numbers or before them).
struct TypedPosition {
  ParsedPosition latitude, longitude;
};
std::optional<TypedPosition> parse_typed_position(std::string_view answer);
// What keeps a typed position from being read as typed, in a few words, or
// empty: a sign (the hemisphere letter gives the side), a decimal comma, a
// number too many or before a letter that should lead (47 30 N 12 30 E 5).
// parse_typed_position refuses such a text.
std::string typed_position_fault(std::string_view answer);

// The record " Position read=" with degrees, minutes and hemisphere.
void write_position_read(Run& run, std::int16_t degrees, float minutes, char hemisphere);

// Parses a latitude or longitude from text[0..length) (upper-cased in place).
// letters: the default hemisphere letter, then the alternative ("NS", "WE");
// limit: 90 or 180. Writes the record " Position read=..." on success, or the
// format-error record and the pause on failure (degrees 0, minutes 0,
// status 1).
void parse_position(Run& run, char* text, int length, std::string_view letters, int limit,
                    std::int16_t& degrees, float& minutes, char& hemisphere,
                    std::int16_t& status);

// Minutes as stored in the header: rounded, halves away from zero.
std::int16_t round_minutes(float minutes);
// Keeps minutes as read: rounded for the report in whole, with their
// fraction for the message in read.
void store_minutes(float minutes, std::int16_t& whole, float& read);

// One item of a header that holds the date or the time, in the reader's
// words ("time of launch"), with the text it was read from.
struct HeaderItem {
  std::string_view name;
  std::string_view text;
};

// The check of every reader's date and time, as positions are checked:
// true when both are possible. Otherwise writes the format error of each
// item that fails (one record when date and time are the same item), gives
// the pass its refusal reason and returns false; the caller stores nothing
// and the pass makes no report (refuse_cast).
bool check_cast_time(Run& run, const CastTime& t, HeaderItem date, HeaderItem time);
// The format error of an item that cannot be read as a date or time at all
// (a number too many or too few): the record and the refusal reason.
void header_item_format_error(Run& run, HeaderItem item);
// Stores the date and time of t in the station header, with the whole
// year.
void store_cast_time(StationHeader& h, const CastTime& t);
// The end of a pass whose header failed its date or time check: no data are
// loaded and status 1 keeps the main sequence from making a report.
void refuse_cast(Run& run);

// " Time read YYMMDDHHMM=" with the header's year (its last two digits),
// month, day, hour, minute.
void confirm_time_short(Run& run);
// text (" Time read YYYYMMDDHHMM=" or " GMT Time YYYYMMDDHHMM=") with the
// year in a field of 4.
void confirm_time_long(Run& run, std::string_view text);

}  // namespace profsnd
