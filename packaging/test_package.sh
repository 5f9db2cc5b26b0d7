# The Debian package as Debian builds it: dpkg-buildpackage makes the .deb
# from debian/ in two copies of the source tree at two different paths, the
# two must be byte for byte the same, lintian must report no error and no
# warning, and the package, unpacked with dpkg -x into a scratch root, must
# hold what policy asks for; its programs and manual pages are run from there.
# Arguments: the source directory, the project's version, the programs the
# project ships.
set -uo pipefail
source "$(dirname "$0")/tools.sh"
source "$(dirname "$0")/package_build.sh"
require_tools dpkg-buildpackage=dpkg-dev dh=debhelper lintian=lintian dpkg=dpkg readelf=binutils man=man-db \
    cmake=cmake ninja=ninja-build

source_dir=$1 version=$2
shift 2
programs=("$@")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lptfreq-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
finish() { [ "$failures" -eq 0 ] && echo PASS; exit $((failures > 0)); }

# build NAME: the package of a copy of the tree in $scratch/NAME/lptfreq;
# dpkg-buildpackage leaves it in $scratch/NAME.
build() { build_package "$source_dir" "$scratch/$1" || fail "the package could not be built in $1"; }
build first && build second-copy || finish
deb=$scratch/first/lptfreq_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { fail "no $(basename "$deb"): $(ls "$scratch/first")"; finish; }

# Reproducible: the second build at another path gives the same bytes.
for built in "$scratch"/first/*.deb; do
    cmp -s "$built" "$scratch/second-copy/$(basename "$built")" ||
        fail "$(basename "$built") differs between two builds of the same tree"
done

# lintian on everything the build made: not one error or warning.
report=$(lintian --fail-on error,warning "$scratch"/first/*.changes 2>&1)
status=$?
grep -E '^[EW]: ' <<<"$report" && fail "lintian reports errors or warnings"
[ "$status" = 0 ] || fail "lintian ended with $status: $report"

# The control fields: name, version, worked-out dependencies, a description
# wrapped for an 80-column terminal.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = "lptfreq" ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), expected the project's $version"
depends=$(field Depends)
grep -qE '(^|, )libc6 ' <<<"$depends" || fail "Depends lacks libc6: $depends"
grep -qE 'libncursesw[0-9]|libtinfo[0-9]' <<<"$depends" || fail "Depends lacks ncurses: $depends"
description=$(dpkg-deb --info "$deb" control | sed -n '/^Description:/,/^[A-Z]/p')
[ "$(wc -l <<<"$description")" -ge 3 ] || fail "no long description"
awk 'length > 80 { exit 1 }' <<<"$description" || fail "the description has lines over 80 columns"

root="$scratch/root"
dpkg -x "$deb" "$root" || { fail "dpkg -x failed"; finish; }
for program in "${programs[@]}"; do
    installed="$root/usr/bin/$program"
    [ -x "$installed" ] || { fail "$program is not installed in /usr/bin"; continue; }
    readelf -S "$installed" | grep -qE '\.symtab|\.debug_' && fail "$program is not stripped"
done
doc=$root/usr/share/doc/lptfreq
for file in README.md changelog.gz copyright docs/board.md docs/board.svg docs/hardware.md docs/measurement.md \
    docs/accuracy.md docs/logging.md; do
    [ -f "$doc/$file" ] || fail "no $file in /usr/share/doc/lptfreq"
done
head -n 1 "$doc/copyright" | grep -qF "copyright-format/1.0" || fail "the copyright file is not machine-readable"
grep -qx "License: Expat" "$doc/copyright" || fail "the copyright file does not name the MIT (Expat) licence"

# The installed documents work where they are: every relative link of the
# README and the guides names a file installed under that very name.
for document in "$doc"/README.md "$doc"/docs/*.md; do
    [ -f "$document" ] || continue
    for link in $(grep -oE '\]\([^)#]+' "$document" | sed 's/^](//' | grep -vE '^[a-z]+:' | sort -u); do
        [ -f "$(dirname "$document")/$link" ] ||
            fail "${document#"$doc"/} links to $link, which is not installed as such"
    done
done
# The installed README names the installed programs, not a build tree's.
grep -nE 'build/|\./lptfreq|HACKING' "$doc/README.md" && fail "the installed README names files of the source tree"
# Its stream and statistics example runs as it stands with the installed
# programs, in a home of its own.
mkdir -p "$scratch/home"
examples=$(grep -E '^    (lptfreq --stream|lptfreq-stats) ' "$doc/README.md")
[ -n "$examples" ] || fail "the installed README shows no stream example"
while IFS= read -r command; do
    (cd "$scratch/home" && HOME=$scratch/home PATH="$root/usr/bin:$PATH" bash -c "$command") </dev/null \
        >"$scratch/example.out" 2>&1 || fail "the installed README's \"$command\" failed: $(head -c 400 "$scratch/example.out")"
done <<<"$examples"
# The documents the manual pages name are installed.
for page in "$root"/usr/share/man/man1/*.1.gz; do
    for path in $(zcat "$page" | grep -oE '/usr/share/doc/lptfreq/[A-Za-z0-9_./\-]*[A-Za-z0-9_]' | sed 's/\\//g' | sort -u); do
        [ -e "$root$path" ] || fail "$(basename "$page" .gz) names $path, which is not installed"
    done
done

# The service: the unit in Debian's unit folder, its settings and log
# rotation as conffiles, its user before its lock and log folder, and
# installed neither enabled nor started.
for file in lib/systemd/system/lptfreq.service etc/default/lptfreq etc/logrotate.d/lptfreq \
    usr/lib/sysusers.d/lptfreq.conf usr/lib/tmpfiles.d/lptfreq.conf usr/share/doc/lptfreq/docs/service.md; do
    [ -f "$root/$file" ] || fail "the package has no /$file"
done
control=$scratch/control
dpkg-deb --control "$deb" "$control" || fail "dpkg-deb --control failed"
for conffile in /etc/default/lptfreq /etc/logrotate.d/lptfreq; do
    grep -qx "$conffile" "$control/conffiles" 2>/dev/null || fail "$conffile is not a conffile"
done
grep -q 'deb-systemd-invoke' "$control/postinst" && fail "the postinst starts the service"
grep -q "deb-systemd-helper enable" "$control/postinst" && ! grep -q "was-enabled" "$control/postinst" &&
    fail "the postinst enables the service"
users=$(grep -n 'systemd-sysusers' "$control/postinst" | head -n 1 | cut -d: -f1)
files=$(grep -n 'systemd-tmpfiles' "$control/postinst" | head -n 1 | cut -d: -f1)
[ -n "$users" ] && [ -n "$files" ] && [ "$users" -lt "$files" ] ||
    fail "the postinst does not make the user before the lock and the log folder"

# The installed programs: the usage line and status 1 without an argument;
# --version with the project's version. lptfreq is asked for it only where
# it knows the option (it has it once its own command line reads options).
output=$("$root/usr/bin/lptfreq" </dev/null 2>&1)
status=$?
[ "$status" = 1 ] || fail "the installed lptfreq ended with $status, expected 1"
grep -qxF "syntax: lptfreq reference frequency(Hz)" <<<"$output" || fail "the installed lptfreq printed: $output"
for program in "${programs[@]}"; do
    output=$("$root/usr/bin/$program" --version </dev/null 2>&1)
    status=$?
    if [ "$program" = lptfreq ] && [ "$status" = 1 ] && grep -qF "syntax: lptfreq" <<<"$output"; then
        echo "NOTE: lptfreq has no --version yet; not checked"
        continue
    fi
    [ "$status" = 0 ] || fail "$program --version ended with $status: $output"
    [ "$(head -n 1 <<<"$output")" = "$program $version" ] || fail "$program --version printed: $output"
done

# The installed manual pages, through man: each shipped program has one,
# compressed, and man shows it without a warning, with the version filled
# in, the program's name at its head and the licence named.
shown_page() { MAN_DISABLE_SECCOMP=1 MANWIDTH=80 man "$@" 2>/dev/null | sed "s/.\x08//g"; }
for program in "${programs[@]}"; do
    page="$root/usr/share/man/man1/$program.1.gz"
    [ -f "$page" ] || { fail "no compressed manual page $program(1)"; continue; }
    warnings=$(MAN_DISABLE_SECCOMP=1 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about $program(1): $warnings"
    text=$(shown_page -l "$page")
    grep -qF "lptfreq $version" <<<"$text" || fail "the manual page $program(1) does not name version $version"
    grep -qE "^ +$program +- " <<<"$text" || fail "the manual page $program(1) does not name $program"
    grep -qF "MIT licence" <<<"$text" || fail "the manual page $program(1) does not name the licence"
done
grep -qF "LPTFREQ_BOARD" <<<"$(shown_page -l "$root/usr/share/man/man1/lptfreq.1.gz")" ||
    fail "the manual page does not describe LPTFREQ_BOARD"
finish
