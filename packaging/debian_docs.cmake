# The documents a distribution wants beside the program, made at build time
# (cmake -P, MODE chosen by the caller):
#   gzip       IN compressed into OUT as Debian policy asks (gzip -9n: the
#              smallest file, no name or time stamp, so the same bytes each
#              build)
#   changelog  CHANGELOG.md (IN) as the Debian changelog of the package,
#              compressed into OUT; PACKAGE and MAINTAINER sign it
#   copyright  LICENSE (IN) in the machine-readable Debian copyright format,
#              into OUT; HOMEPAGE is the upstream source
#   readme     README.md (IN) as installed beside those two (OUT): its links
#              to LICENSE and CHANGELOG.md name the files installed for them
cmake_minimum_required(VERSION 3.18)

function(compress text_file out)
  execute_process(COMMAND gzip -9n -c INPUT_FILE "${text_file}" OUTPUT_FILE "${out}"
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${text_file}")
  endif()
endfunction()

# The lines of a file as a list. Semicolons and brackets, which a CMake
# list reads as separators and groups, stand in as control characters until
# restore() gives them back.
string(ASCII 1 SEMICOLON)
string(ASCII 2 OPEN)
string(ASCII 3 CLOSE)
function(read_lines file out)
  file(READ "${file}" text)
  string(REPLACE ";" "${SEMICOLON}" text "${text}")
  string(REPLACE "[" "${OPEN}" text "${text}")
  string(REPLACE "]" "${CLOSE}" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(restore var)
  set(text "${${var}}")
  string(REPLACE "${SEMICOLON}" ";" text "${text}")
  string(REPLACE "${OPEN}" "[" text "${text}")
  string(REPLACE "${CLOSE}" "]" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# The day of the week of a Gregorian date, 0 = Sunday (Sakamoto's method).
function(weekday year month day out)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR i "${month} - 1")
  list(GET offsets ${i} t)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR w "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${t} + ${day}) % 7")
  set(${out} ${w} PARENT_SCOPE)
endfunction()

# One version's entry as dpkg-parsechangelog reads it.
# date is YYYY-MM-DD, or YYYY-MM-DD HH:MM (UTC) for a second version of a day.
function(append_entry out_var version date items)
  string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])( ([0-9][0-9]:[0-9][0-9]))?$" _ "${date}")
  set(y ${CMAKE_MATCH_1})
  set(m ${CMAKE_MATCH_2})
  set(d ${CMAKE_MATCH_3})
  set(time "00:00")
  if(CMAKE_MATCH_5)
    set(time "${CMAKE_MATCH_5}")
  endif()
  # Leading zeros would read as octal in math().
  string(REGEX REPLACE "^0" "" mn "${m}")
  string(REGEX REPLACE "^0" "" dn "${d}")
  weekday(${y} ${mn} ${dn} w)
  set(days Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET days ${w} wd)
  math(EXPR mi "${mn} - 1")
  list(GET months ${mi} mon)
  set(${out_var} "${${out_var}}${PACKAGE} (${version}) unstable; urgency=medium\n\n${items}\n -- ${MAINTAINER}  ${wd}, ${d} ${mon} ${y} ${time}:00 +0000\n\n"
    PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "gzip")
  compress("${IN}" "${OUT}")
elseif(MODE STREQUAL "changelog")
  read_lines("${IN}" lines)
  set(text "")
  set(version "")
  set(items "")
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    if(line MATCHES "^## ([^ ]+) \\(([0-9: -]+)\\)$")
      if(version)
        append_entry(text "${version}" "${date}" "${items}")
      endif()
      set(version "${CMAKE_MATCH_1}")
      set(date "${CMAKE_MATCH_2}")
      set(items "")
      if(NOT date MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]( [0-2][0-9]:[0-5][0-9])?$")
        message(FATAL_ERROR "${IN}:${n}: the date of ${version} is not YYYY-MM-DD or YYYY-MM-DD HH:MM")
      endif()
    elseif(NOT version OR line STREQUAL "")
      # The text above the first version is for the reader of the file.
    elseif(line MATCHES "^- (.+)$")
      string(APPEND items "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  ([^ ].*)$")
      string(APPEND items "    ${CMAKE_MATCH_1}\n")
    else()
      message(FATAL_ERROR "${IN}:${n}: a version holds only '- ' items and their indented lines")
    endif()
    string(LENGTH "${line}" width)
    if(version AND width GREATER 76)
      message(FATAL_ERROR "${IN}:${n}: longer than 76 characters")
    endif()
  endforeach()
  if(NOT version)
    message(FATAL_ERROR "${IN} has no '## VERSION (YYYY-MM-DD)' section")
  endif()
  append_entry(text "${version}" "${date}" "${items}")
  restore(text)
  file(WRITE "${OUT}.txt" "${text}")
  compress("${OUT}.txt" "${OUT}")
elseif(MODE STREQUAL "copyright")
  # The licence text below its title and copyright line, as the License
  # paragraph's body: every line one blank in, an empty line a lone dot.
  read_lines("${IN}" lines)
  set(body "")
  set(in_body FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^Copyright \\(c\\) (.+)$")
      set(notice "${CMAKE_MATCH_1}")
      set(in_body TRUE)
    elseif(in_body AND line STREQUAL "" AND body STREQUAL "")
    elseif(in_body AND line STREQUAL "")
      string(APPEND body " .\n")
    elseif(in_body)
      string(APPEND body " ${line}\n")
    endif()
  endforeach()
  if(NOT in_body OR body STREQUAL "")
    message(FATAL_ERROR "${IN} has no 'Copyright (c)' line followed by the licence")
  endif()
  restore(body)
  restore(notice)
  file(WRITE "${OUT}"
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: profsnd\n"
    "Source: ${HOMEPAGE}\n"
    "\n"
    "Files: *\n"
    "Copyright: ${notice}\n"
    "License: Expat\n"
    "${body}")
elseif(MODE STREQUAL "readme")
  file(READ "${IN}" text)
  foreach(link "LICENSE=copyright" "CHANGELOG.md=changelog.gz")
    string(REPLACE "=" ";" pair "${link}")
    list(GET pair 0 source)
    list(GET pair 1 installed)
    string(FIND "${text}" "[${source}](${source})" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "debian_docs.cmake: README.md has no link [${source}](${source})")
    endif()
    string(REPLACE "[${source}](${source})" "[${installed}](${installed})" text "${text}")
  endforeach()
  file(WRITE "${OUT}" "${text}")
else()
  message(FATAL_ERROR "debian_docs.cmake: unknown MODE '${MODE}'")
endif()
