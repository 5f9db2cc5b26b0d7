# The manual pages as the build configured them: groff renders each without
# a single warning and with the version filled in. lptfreq(1) has the
# sections a manual page of a command needs, every key the simulated PC's
# settings parser knows and every environment variable the program reads;
# lptfreq-stats(1), where given, every option of its usage line.
# Arguments: the configured lptfreq page, the source directory, and the
# configured lptfreq-stats page when that program is built.
set -uo pipefail
source "$(dirname "$0")/tools.sh"
require_tools groff=groff-base

page=$1 source_dir=$2 stats_page=${3:-}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The page as a user reads it, 80 columns, without overstriking.
render() { groff -man -Tutf8 -P-c -rLL=80n "$1" 2>/dev/null | sed 's/.\x08//g'; }
# The lines of one section of rendered text, up to the next heading.
section() { awk -v name="$2" '$0 == name { inside = 1; next } /^[A-Z]/ { inside = 0 } inside' <<<"$1"; }
# Rendered without a warning, the version filled in, every section there.
check_page() {
    local file=$1 text=$2
    shift 2
    local warnings
    warnings=$(groff -man -Tutf8 -ww -z "$file" 2>&1)
    [ -z "$warnings" ] || fail "$(basename "$file"): groff warns: $warnings"
    grep -q '@PROJECT_VERSION@' "$file" && fail "$(basename "$file"): the version is not filled in"
    for heading in "$@"; do
        grep -qx "$heading" <<<"$text" || fail "$(basename "$file"): no section $heading"
    done
}

text=$(render "$page")
check_page "$page" "$text" NAME SYNOPSIS DESCRIPTION "SCREENS AND KEYS" ENVIRONMENT "EXIT STATUS" FILES EXAMPLES COPYRIGHT
grep -qF "syntax: lptfreq reference frequency(Hz)" <<<"$text" || fail "the usage line is missing"
# Every key of LPTFREQ_SIM, from the parser's table of keys.
keys=$(grep -oE '\{"[a-z-]+", set[A-Za-z]+\}' "$source_dir/platform/sim/sim_settings.cpp" | cut -d'"' -f2)
[ -n "$keys" ] || fail "no keys found in the settings parser"
for key in $keys; do
    grep -qE "^ +$key=" <<<"$text" || fail "LPTFREQ_SIM key $key is not described"
done
# Every variable the program reads: the names its sources pass to getenv
# (or to a helper named after the environment), and every LPTFREQ_ name
# they hold as a string of its own. Each must head an entry of ENVIRONMENT.
sources=("$source_dir"/{app,measure,ui,platform})
variables=$( { grep -rhoE '(getenv|[Ee]nvironment[A-Za-z]*)\("[A-Z][A-Z0-9_]*"\)' "${sources[@]}" | cut -d'"' -f2
               grep -rhoE '"LPTFREQ_[A-Z0-9_]+"' "${sources[@]}" | tr -d '"'; } | sort -u)
grep -qx LPTFREQ_BOARD <<<"$variables" || fail "the variables the program reads were not found in its sources"
environment=$(section "$text" ENVIRONMENT)
for variable in $variables; do
    grep -qE "^ {7}([A-Z_]+, )*$variable(,|\$| )" <<<"$environment" ||
        fail "the environment variable $variable is not described under ENVIRONMENT"
done

if [ -n "$stats_page" ]; then
    stats_text=$(render "$stats_page")
    check_page "$stats_page" "$stats_text" NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES COPYRIGHT "SEE ALSO"
    # Every option of the program's getopt_long table heads an entry of OPTIONS.
    options=$(grep -oE '\{"[a-z-]+", (no|required)_argument' "$source_dir/stats/stats_options.cpp" | cut -d'"' -f2 |
              sed 's/^/--/' | sort -u)
    [ -n "$options" ] || fail "no options found in lptfreq-stats' option table"
    stats_options=$(section "$stats_text" OPTIONS)
    for option in $options; do
        grep -qE "^ {7}$option( |\$)" <<<"$stats_options" || fail "lptfreq-stats option $option is not described"
    done
    grep -qF 'lptfreq-stats(1)' <<<"$(section "$text" "SEE ALSO")" ||
        fail "lptfreq(1) does not refer to lptfreq-stats(1)"
fi
[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
