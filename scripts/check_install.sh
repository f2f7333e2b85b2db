#!/bin/sh
# Checks what a user installs: the man page renders without warnings and
# names the program's version, `make install DESTDIR=... PREFIX=...` puts
# every file in its place (the man page and changelog compressed, the
# copyright file, the README linking to them, a program without debugging
# sections, the example /etc/profsnd.conf) and the installed program runs
# its sample cast, `make uninstall` removes all of it again, and `make
# package` builds a Debian package that holds the same files (the example
# settings as a conffile), names its dependencies and passes lintian
# without an error or a warning. Run from .ci/run after the tests (the
# program is then built).
set -eu
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
JOBS=${JOBS:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM

fail() {
  echo "check_install: $*" >&2
  exit 1
}

# The man page.
MANWIDTH=80 man --warnings -l docs/profsnd.1 >"$work/man.txt" 2>"$work/man.err" ||
  fail "man could not render docs/profsnd.1"
if [ -s "$work/man.err" ]; then
  cat "$work/man.err" >&2
  fail "docs/profsnd.1 renders with warnings"
fi
for section in NAME SYNOPSIS DESCRIPTION OPTIONS QUESTIONS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES \
  AUTHORS BUGS "SEE ALSO"; do
  grep -q "^$section\$" "$work/man.txt" || fail "the man page has no $section section"
done
sed -n '/^SEE ALSO$/,/^[A-Z]/p' "$work/man.txt" | grep -q 'bufr_dump(1)' ||
  fail "the man page's SEE ALSO does not name bufr_dump(1)"

# make install into a staging folder, below a prefix of its own.
stage="$work/stage"
prefix=/opt/profsnd
make -s install JOBS="$JOBS" BUILD="$BUILD" DESTDIR="$stage" PREFIX="$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "make install failed"; }
root="$stage$prefix"
docs="share/doc/profsnd/README.md share/doc/profsnd/DEMO.TXT share/doc/profsnd/changelog.gz
share/doc/profsnd/copyright share/doc/profsnd/docs/demo-picture.png"
for f in bin/profsnd share/man/man1/profsnd.1.gz $docs; do
  [ -f "$root/$f" ] || fail "make install did not install $prefix/$f"
done
[ -x "$root/bin/profsnd" ] || fail "the installed program is not executable"
cmp -s "$stage/etc/profsnd.conf" packaging/profsnd.conf || fail "make install did not install /etc/profsnd.conf"
# The installed README's links name the files installed beside it.
for link in $(sed -n 's/.*\](\([A-Za-z][^):#]*\)).*/\1/p' "$root/share/doc/profsnd/README.md"); do
  [ -e "$root/share/doc/profsnd/$link" ] || fail "the installed README links to $link, which is not installed"
done
# The build is RelWithDebInfo: its debugging information stays in build/.
readelf -S -W "$root/bin/profsnd" >"$work/sections" || fail "readelf cannot read the installed program"
if grep -q -E ' \.(debug_|zdebug_|symtab)' "$work/sections"; then
  grep -E ' \.(debug_|zdebug_|symtab)' "$work/sections" >&2
  fail "make install installed a program that is not stripped"
fi
# ncurses is loaded when the full screen starts: a run through a pipe never
# maps it, so the program must not link it.
readelf -d "$root/bin/profsnd" >"$work/dynamic" || fail "readelf cannot read the installed program's libraries"
if grep -q -E 'NEEDED.*(ncurses|tinfo)' "$work/dynamic"; then
  fail "the installed program links ncurses, which is loaded only for the full screen"
fi
gzip -cd "$root/share/man/man1/profsnd.1.gz" | cmp -s - docs/profsnd.1 ||
  fail "the installed profsnd.1.gz is not docs/profsnd.1"
version=$("$root/bin/profsnd" --version | sed -n 's/^profsnd //p')
grep -q "^\.TH PROFSND 1 .*\"profsnd $version\"" docs/profsnd.1 ||
  fail "the man page's title line does not name version $version"
# The changelog's newest entry is this version, the copyright file is in the
# machine-readable format with the licence's text.
gzip -cd "$root/share/doc/profsnd/changelog.gz" | head -n 1 | grep -q "^profsnd ($version) " ||
  fail "the newest entry of the changelog (CHANGELOG.md) is not version $version"
copyright="$root/share/doc/profsnd/copyright"
head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' &&
  grep -q '^Copyright: .*the profsnd authors$' "$copyright" &&
  grep -q '^License: Expat$' "$copyright" &&
  grep -q '^ THE SOFTWARE IS PROVIDED "AS IS"' "$copyright" ||
  fail "the installed copyright file is not LICENSE in the Debian copyright format"

# The installed program on a copy of the installed sample (input names are
# at most 40 characters), answered as the man page's scripted example is.
mkdir "$work/run"
cp "$root/share/doc/profsnd/DEMO.TXT" "$work/run/CAST.TXT"
answers=$(sed -n "s/^ *printf '\(.*\)' |\$/\1/p" "$work/man.txt")
[ -n "$answers" ] || fail "the man page's scripted example has no printf line"
(cd "$work/run" &&
  printf "$answers" |
  "$root/bin/profsnd" CAST.TXT M Y SHIP1 CAST.TES .01 .04 >run.log 2>&1) ||
  { cat "$work/run/run.log" >&2; fail "the installed program did not report the sample cast"; }
grep -q '^KKXX.*SHIP1 *$' "$work/run/CAST.TES" || fail "no report from the installed program"

# make uninstall removes every file make install put, and the folders made
# for profsnd alone.
make -s uninstall BUILD="$BUILD" DESTDIR="$stage" >"$work/uninstall.log" 2>&1 ||
  { cat "$work/uninstall.log" >&2; fail "make uninstall failed"; }
left=$(find "$stage" ! -type d)
[ -z "$left" ] || fail "make uninstall left files: $left"
[ ! -e "$root/share/doc/profsnd" ] || fail "make uninstall left $prefix/share/doc/profsnd"

# make package: the .deb holds the files under /usr and names its libraries.
rm -f "$BUILD"/profsnd_*.deb
make -s package JOBS="$JOBS" BUILD="$BUILD" >"$work/package.log" 2>&1 ||
  { cat "$work/package.log" >&2; fail "make package failed"; }
set -- "$BUILD"/profsnd_*.deb
[ -f "$1" ] || fail "make package wrote no profsnd_*.deb into $BUILD"
deb=$1
dpkg-deb -c "$deb" >"$work/contents"
for f in bin/profsnd share/man/man1/profsnd.1.gz $docs; do
  grep -q " \./usr/$f\$" "$work/contents" || fail "the package does not hold /usr/$f"
done
grep -q " \./etc/profsnd.conf\$" "$work/contents" || fail "the package does not hold /etc/profsnd.conf"
dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles 2>/dev/null | grep -qx /etc/profsnd.conf ||
  fail "/etc/profsnd.conf is not a conffile of the package"
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
# The program opens ncurses with dlopen, which dpkg-shlibdeps does not see:
# the package names it itself, beside the C library dpkg-shlibdeps finds.
case "$depends" in *libncursesw6*) ;; *) fail "the package does not name libncursesw6 in its Depends (Depends: $depends)" ;; esac
case "$depends" in *libc6*) ;; *) fail "the package's Depends lack the C library dpkg-shlibdeps finds (Depends: $depends)" ;; esac
for lib in libpng16-16 libsdl2-2.0-0 libeccodes0 libcairo2 libnetcdf19 gmt-gshhg-low; do
  case "$recommends" in *"$lib"*) ;; *) fail "the package does not recommend $lib (Recommends: $recommends)" ;; esac
done
case "$depends" in *png*|*sdl*|*eccodes*|*cairo*) fail "libpng, SDL2, ecCodes and cairo are loaded when used: recommended, not required (Depends: $depends)" ;; esac

# lintian, as a distribution runs it: no error and no warning. (As root it
# says that it would rather not run as root; that line is no finding.)
command -v lintian >/dev/null || fail "lintian is not installed (make setup installs it)"
if ! lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1; then
  grep -v '^running with root privileges is not recommended!$' "$work/lintian.txt" >&2
  fail "lintian finds errors or warnings in $deb"
fi

echo "check_install: man page, make install, make uninstall, make package and lintian are fine ($deb)"
