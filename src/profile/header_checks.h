// Header handling shared by the instrument readers: the next meaningful
// header line (comment lines echoed and skipped), free-text positions with
// their plausibility check, and the date and time confirmations.
#pragma once

#include <cstdint>
#include <string_view>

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

// " Time read YYMMDDHHMM=" with the header's year, month, day, hour, minute.
void confirm_time_short(Run& run);
// text (" Time read YYYYMMDDHHMM=" or " GMT Time YYYYMMDDHHMM=") with the
// year in a field of 4.
void confirm_time_long(Run& run, std::string_view text);

}  // namespace profsnd
