#!/bin/sh
# Runs every fuzz target for SECONDS seconds on a corpus seeded with the
# project's sample casts and test fixtures of its input type (the --bufr
# target: of every single-file type). Fails when any target finds a crash, a
# sanitizer report, a slow input, a bad report or a bad BUFR message; what
# it found is kept in BUILD/fuzz-artifacts/.
# Usage: run_fuzz.sh BUILD SECONDS
set -eu
[ $# -eq 2 ] || { echo "usage: $0 BUILD SECONDS" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=$2
fixtures=$root/tests/fixtures
mark=@@ASC@@

# Seed files of one input type: NAME matching PATTERN (case-insensitive)
# under samples/ and tests/fixtures/.
seeds() {
  find "$root/samples" "$fixtures" -type f -iname "$1" | sort
}

# A Sea-Bird pair seed: the header, the mark line, the data file.
pair_seed() {
  cat "$1"
  printf '\n%s\n' "$mark"
  cat "$2"
}

# Fills CORPUS/TARGET with the seeds of that target (the corpus keeps what
# earlier runs found).
make_corpus() {
  dir=$corpus/$1
  mkdir -p "$dir"
  case $1 in
    fixed_column) for f in $(seeds '*.txt'); do cp "$f" "$dir/"; done ;;
    cnv) for f in $(seeds '*.cnv'); do cp "$f" "$dir/"; done ;;
    tsk_header) for f in $(seeds '*.csv') $(seeds '*.dat'); do cp "$f" "$dir/"; done ;;
    tsk_record) for f in $(seeds '*.ctd') $(seeds '*.xbt'); do cp "$f" "$dir/"; done ;;
    mk21_edf) for f in $(seeds '*.edf'); do cp "$f" "$dir/"; done ;;
    picture) ;;  # bytes of a run state, not a file: libFuzzer starts from none
    settings)
      # The example the package installs, as shipped and with every setting
      # in it taken out of its comment.
      cp "$root/packaging/profsnd.conf" "$dir/example"
      sed 's/^# \([a-z-]* = \)/\1/' "$root/packaging/profsnd.conf" > "$dir/uncommented"
      ;;
    bufr)
      # The seeds of the single-file types, each after the byte that picks
      # its type (fuzz_bufr.cpp).
      n=0
      for kind in 0:'*.txt' 1:'*.cnv' 2:'*.csv' 3:'*.ctd' 4:'*.edf'; do
        for f in $(seeds "${kind#*:}"); do
          n=$((n + 1))
          { printf "\\00${kind%%:*}"; cat "$f"; } > "$dir/seed$n"
        done
      done
      ;;
    seabird_pair | ascii_export)
      # Each header with its own data file when it has one, else with the
      # data file of the type's example; every data file of the type with
      # the first header.
      if [ "$1" = seabird_pair ]; then example=$fixtures/seabird/SHIP1.ASC
      else example=$fixtures/layouts/SBE37SM-derived.asc; fi
      n=0
      for h in $(seeds '*.hdr'); do
        n=$((n + 1))
        base=${h%.*}
        own=$(ls "$base".[aA][sS][cC] 2>/dev/null | head -n 1 || true)
        if [ "$1" = seabird_pair ] && [ -n "$own" ]; then data=$own; else data=$example; fi
        pair_seed "$h" "$data" > "$dir/pair$n"
      done
      pair_seed "$fixtures/seabird/SHIP1.HDR" "$example" > "$dir/example"
      ;;
  esac
}

corpus=$build/fuzz-corpus
artifacts=$build/fuzz-artifacts
mkdir -p "$corpus" "$artifacts"
failed=""
for target in fixed_column seabird_pair ascii_export cnv tsk_header tsk_record mk21_edf bufr picture settings; do
  make_corpus "$target"
  dict=""
  case $target in seabird_pair | ascii_export) dict=-dict=$root/fuzz/seabird_pair.dict ;; esac
  echo "== fuzz_$target: ${seconds} s"
  # -timeout: an input that takes longer than 10 s is a hang.
  if "$build/fuzz/fuzz_$target" $dict -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$target-" "$corpus/$target" \
      > "$build/fuzz-$target.log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done' "$build/fuzz-$target.log" || true
  else
    echo "fuzz_$target FAILED (log: $build/fuzz-$target.log)"
    tail -n 40 "$build/fuzz-$target.log"
    failed="$failed $target"
  fi
done
if [ -n "$failed" ]; then
  echo "Fuzzing failed:$failed; the inputs are in $artifacts" >&2
  exit 1
fi
echo "Fuzzing passed: every target ran ${seconds} s without a finding."
