# The built lptfreq-stats from the shell: --help and --version on standard
# output with status 0, a wrong option on standard error with status 1, a
# log that cannot be opened named with the reason and status 2, as is
# --follow without a terminal, and a log rotated and compressed by gzip(1)
# read as one with the live file.
# Arguments: the program, the project's version.
set -u
stats=$1 version=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lptfreq-stats-e2e.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run ARGUMENTS...: the status, standard output and standard error in
# $status, $scratch/out and $scratch/err; standard input is not a log.
run() {
    echo "not a log" | "$stats" "$@" >"$scratch/out" 2>"$scratch/err"
    status=$?
}
expect() {  # expect WHAT STATUS STREAM FIRST-LINE
    [ "$status" = "$2" ] || fail "$1: status $status, expected $2"
    [ "$(head -n 1 "$scratch/$3")" = "$4" ] || fail "$1: $3 begins \"$(head -n 1 "$scratch/$3")\", expected \"$4\""
    local other=err
    [ "$3" = err ] && other=out
    [ -s "$scratch/$other" ] && fail "$1: wrote to std$other: $(cat "$scratch/$other")"
}

usage="usage: lptfreq-stats [--follow] [--nominal HZ] [--svg FILE] [LOG...]"
run --help
expect "--help" 0 out "$usage"
grep -q "man lptfreq-stats" "$scratch/out" || fail "--help does not say where the manual is"
run --version
expect "--version" 0 out "lptfreq-stats $version"
run --nominal
expect "--nominal without a value" 1 err "lptfreq-stats: --nominal needs a value"
[ "$(tail -n 1 "$scratch/err")" = "$usage" ] || fail "no usage line after the message"
run -- "$scratch/missing.csv"
expect "a missing log" 2 err "lptfreq-stats: $scratch/missing.csv: cannot open it: No such file or directory"
printf 'pass,gate_start_utc\n' >"$scratch/unreadable.csv"
chmod 000 "$scratch/unreadable.csv"
# Root reads the file whatever its mode: the reason is only checked for others.
if [ "$(id -u)" != 0 ]; then
    run "$scratch/unreadable.csv"
    expect "an unreadable log" 2 err "lptfreq-stats: $scratch/unreadable.csv: cannot open it: Permission denied"
fi
# The live view needs a terminal: not on a file or a pipe, and a log it
# cannot open is named first.
printf 'pass,gate_start_utc\n' >"$scratch/log.csv"
run --follow "$scratch/log.csv"
expect "--follow without a terminal" 2 err "lptfreq-stats: --follow needs a terminal on standard output"
run --follow "$scratch/missing.csv"
expect "--follow on a missing log" 2 err "lptfreq-stats: $scratch/missing.csv: cannot open it: No such file or directory"
# A log rotated by logrotate: the older file compressed by gzip(1), read
# first; one run goes on across them.
header="pass,gate_start_utc,gate_end_utc,range_index,gate_s,reference_periods,reference_ticks,correction,signal_periods,signal_ticks,classic_hz,fitted_hz,offset_hz,shown_hz,flags,run"
line() {  # line PASS SECOND: one sound pass of the run R
    printf '%s,2026-01-01T00:00:%02d.000Z,2026-01-01T00:00:%02d.100Z,2,0.1,1000,120000,1,110,120000,4433619,4433619,0,4433619,,R\n' "$1" "$2" "$2"
}
{ echo "$header"; line 1 0; line 2 1; } >"$scratch/readings.csv.1"
gzip "$scratch/readings.csv.1"
{ echo "$header"; line 3 2; line 4 3; } >"$scratch/readings.csv"
run "$scratch/readings.csv.1.gz" "$scratch/readings.csv"
expect "a rotated log" 0 out "run 1: range 2 (100 kHz - 80 MHz), gate 0.1 s, passes 1-4, 2026-01-01T00:00:00.000Z to 2026-01-01T00:00:03.000Z"
head -c 40 "$scratch/readings.csv.1.gz" >"$scratch/cut.csv.gz"
run "$scratch/cut.csv.gz" "$scratch/readings.csv"
expect "a compressed log cut short" 2 err "lptfreq-stats: $scratch/cut.csv.gz: cannot read it whole: unexpected end of file"
[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
