# The Debian package of a built tree, as a user gets it: CPack makes the
# .deb, dpkg -x unpacks it into a scratch root, and the programs and their
# manual pages are run from there.
# Arguments: the build directory, the project's version, the programs the
# project ships.
set -uo pipefail
source "$(dirname "$0")/tools.sh"
require_tools cpack=cmake dpkg-deb=dpkg dpkg-shlibdeps=dpkg-dev readelf=binutils man=man-db

build=$1 version=$2
shift 2
programs=("$@")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lptfreq-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
finish() { [ "$failures" -eq 0 ] && echo PASS; exit $((failures > 0)); }

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    fail "cpack failed"
    finish
fi
debs=("$scratch"/out/*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || { fail "not one .deb: ${debs[*]}"; finish; }
deb=${debs[0]}

# The control fields: name, version, worked-out dependencies, a description.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = "lptfreq" ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), expected $version"
depends=$(field Depends)
grep -qE '(^|, )libc6 ' <<<"$depends" || fail "Depends lacks libc6: $depends"
grep -qE 'libncursesw[0-9]|libtinfo[0-9]' <<<"$depends" || fail "Depends lacks ncurses: $depends"
[ "$(dpkg-deb --field "$deb" Description | wc -l)" -ge 2 ] || fail "no long description"

root="$scratch/root"
dpkg-deb -x "$deb" "$root" || { fail "dpkg -x failed"; finish; }
for program in "${programs[@]}"; do
    installed="$root/usr/bin/$program"
    [ -x "$installed" ] || { fail "$program is not installed in /usr/bin"; continue; }
    readelf -S "$installed" | grep -qE '\.symtab|\.debug_' && fail "$program is not stripped"
done
[ -f "$root/usr/share/doc/lptfreq/README.md" ] || fail "no README in /usr/share/doc/lptfreq"

# The installed program: the usage line and status 1 without an argument.
output=$("$root/usr/bin/lptfreq" </dev/null 2>&1)
status=$?
[ "$status" = 1 ] || fail "the installed lptfreq ended with $status, expected 1"
[ "$output" = "syntax: lptfreq reference frequency(Hz)" ] || fail "the installed lptfreq printed: $output"

# The installed manual pages, through man: each shipped program has one,
# man shows it without a warning, with the version filled in and the
# program's name at its head.
shown_page() { MAN_DISABLE_SECCOMP=1 MANWIDTH=80 man "$@" 2>/dev/null | sed "s/.\x08//g"; }
for program in "${programs[@]}"; do
    page="$root/usr/share/man/man1/$program.1"
    [ -f "$page" ] || { fail "no manual page $program(1)"; continue; }
    warnings=$(MAN_DISABLE_SECCOMP=1 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about $program(1): $warnings"
    text=$(shown_page -l "$page")
    grep -qF "lptfreq $version" <<<"$text" || fail "the manual page $program(1) does not name version $version"
    grep -qE "^ +$program +- " <<<"$text" || fail "the manual page $program(1) does not name $program"
done
grep -qF "LPTFREQ_BOARD" <<<"$(shown_page -l "$root/usr/share/man/man1/lptfreq.1")" ||
    fail "the manual page does not describe LPTFREQ_BOARD"
finish
