# The manual page as the build configured it: groff renders it without a
# single warning, the version is filled in, and it has the sections a
# manual page of a command needs and every key the simulated PC's settings
# parser knows.
# Arguments: the configured page, the source directory.
set -uo pipefail
source "$(dirname "$0")/tools.sh"
require_tools groff=groff-base

page=$1 source_dir=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"
text=$(groff -man -Tutf8 -P-c -rLL=80n "$page" 2>/dev/null | sed 's/.\x08//g')
grep -q '@PROJECT_VERSION@' "$page" && fail "the version is not filled in"
for section in NAME SYNOPSIS DESCRIPTION "SCREENS AND KEYS" ENVIRONMENT "EXIT STATUS" FILES EXAMPLES; do
    grep -qx "$section" <<<"$text" || fail "no section $section"
done
grep -qF "syntax: lptfreq reference frequency(Hz)" <<<"$text" || fail "the usage line is missing"
# Every key of LPTFREQ_SIM, from the parser's table of keys.
keys=$(grep -oE '\{"[a-z-]+", set[A-Za-z]+\}' "$source_dir/platform/sim/sim_settings.cpp" | cut -d'"' -f2)
[ -n "$keys" ] || fail "no keys found in the settings parser"
for key in $keys; do
    grep -qE "^ +$key=" <<<"$text" || fail "LPTFREQ_SIM key $key is not described"
done
[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
