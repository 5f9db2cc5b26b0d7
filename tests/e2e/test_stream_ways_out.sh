# The stream's ways in and out beyond its readings: the usage on standard
# error wherever --stream stands, a closed standard output refused, SIGUSR1
# reopening the log (logrotate's create mode) and a log emptied under it
# (copytruncate) headed again, with no line lost or cut; SIGHUP still ends
# it, and a job-control stop stops it until it is continued.
source "$(dirname "$0")/lib.sh"

USAGE="syntax: lptfreq reference frequency(Hz)"

# wait_for_lines FILE COUNT: until FILE has COUNT lines (at most 20 s).
wait_for_lines() {
    local polls=0
    until [ "$({ wc -l <"$1"; } 2>/dev/null || echo 0)" -ge "$2" ] || [ "$polls" -ge 400 ]; do
        sleep 0.05
        polls=$((polls + 1))
    done
    [ "$(wc -l <"$1")" -ge "$2" ] || fail "$1 did not reach $2 lines"
}

# The usage never lands in the CSV: on standard error, status 1.
for arguments in "--bogus --stream --count=1 10MHz" "10MHz --stream" "--stream --count=1 2e-42" "--stream"; do
    # shellcheck disable=SC2086 # the words are the arguments
    LPTFREQ_SIM="speed=0" "$LPTFREQ" $arguments >"$E2E_DIR/out" 2>"$E2E_DIR/err"
    status=$?
    [ "$status" = 1 ] || fail "'$arguments' ended with $status, expected 1"
    [ -s "$E2E_DIR/out" ] && fail "'$arguments' wrote to standard output: $(cat "$E2E_DIR/out")"
    grep -qxF "$USAGE" "$E2E_DIR/err" || fail "'$arguments' gave no usage on standard error: $(cat "$E2E_DIR/err")"
done
# Without --stream it stays on standard output.
"$LPTFREQ" 2e-42 >"$E2E_DIR/out" 2>/dev/null
[ "$?" = 1 ] && grep -qxF "$USAGE" "$E2E_DIR/out" || fail "2e-42 without --stream: no usage on standard output"

# A closed standard output: refused with status 2 before the log is opened,
# which would otherwise have taken its number and got every line twice.
LPTFREQ_SIM="speed=0" "$LPTFREQ" --stream --count=2 --gate=0.1 --log="$E2E_DIR/closed.csv" 10MHz >&- 2>"$E2E_DIR/err"
status=$?
[ "$status" = 2 ] || fail "a closed standard output ended with $status, expected 2"
grep -qF "standard output is closed" "$E2E_DIR/err" || fail "a closed standard output is not said: $(cat "$E2E_DIR/err")"
[ -e "$E2E_DIR/closed.csv" ] && fail "the log was opened with standard output closed: $(cat "$E2E_DIR/closed.csv")"

# A stream at the simulated PC's real speed, a pass about 0.2 s, logging.
log="$E2E_DIR/readings.csv"
LPTFREQ_SIM="speed=1" "$LPTFREQ" --stream --gate=0.1 --log="$log" 10MHz </dev/null >"$E2E_DIR/stream.csv" 2>"$E2E_DIR/err" &
pid=$!
wait_for_lines "$log" 4
# logrotate's create mode: the log moved away, then SIGUSR1.
mv "$log" "$log.1"
kill -USR1 "$pid"
wait_for_lines "$log" 4
kill -0 "$pid" 2>/dev/null || fail "SIGUSR1 ended the stream"
# copytruncate: the log copied, then emptied under the program.
cp "$log" "$log.0"
: >"$log"
wait_for_lines "$log" 3
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "SIGTERM after the reopen ended the stream with $status"
[ -s "$E2E_DIR/err" ] && fail "messages on standard error: $(cat "$E2E_DIR/err")"
header=$(head -1 "$E2E_DIR/stream.csv")
for file in "$log.1" "$log.0" "$log"; do
    [ "$(head -1 "$file")" = "$header" ] || fail "$(basename "$file") does not start with the header: $(head -2 "$file")"
    every_line_whole "$file" || fail "$(basename "$file") has a line that is not whole: $(tail -c 200 "$file")"
done
# Together the files hold every pass the stream wrote, each in order, and
# none twice but in the copy copytruncate made.
passes() { grep -hv '^pass,' "$@" | cut -d, -f1; }
for file in "$log.1" "$log.0" "$log"; do
    [ "$(passes "$file")" = "$(passes "$file" | sort -n)" ] || fail "$(basename "$file")'s passes are out of order"
done
[ "$(passes "$log.1" "$log" | sort -n | uniq -d)" = "" ] || fail "a pass is in both the rotated and the new file"
[ "$(passes "$log.1" "$log.0" "$log" | sort -n -u)" = "$(passes "$E2E_DIR/stream.csv")" ] ||
    fail "the logs' passes are not the stream's: $(passes "$log.1" "$log.0" "$log" | tr '\n' ' ')"

# SIGHUP (a terminal or ssh session hanging up) still ends the stream.
LPTFREQ_SIM="speed=1" "$LPTFREQ" --stream --gate=0.1 10MHz </dev/null >"$E2E_DIR/hup.csv" &
pid=$!
wait_for_lines "$E2E_DIR/hup.csv" 2
kill -HUP "$pid"
wait "$pid"
status=$?
[ "$status" = 129 ] || fail "SIGHUP ended the stream with $status, expected 129"
every_line_whole "$E2E_DIR/hup.csv" || fail "after SIGHUP a line is not whole"

# SIGTSTP stops the stream (as SIGTSTP, so a shell would say 148) until
# SIGCONT; then it goes on writing. It runs as a job in a process group of
# its own (job control on): the kernel ignores a stop signal's default
# action in an orphaned group, as this script's own may be under ctest.
set -m
LPTFREQ_SIM="speed=1" "$LPTFREQ" --stream --gate=0.1 10MHz </dev/null >"$E2E_DIR/stop.csv" &
pid=$!
set +m
wait_for_lines "$E2E_DIR/stop.csv" 2
kill -TSTP "$pid"
polls=0
until [ "$(awk '{ print $3 }' "/proc/$pid/stat")" = T ] || [ "$polls" -ge 100 ]; do
    sleep 0.05
    polls=$((polls + 1))
done
[ "$(awk '{ print $3 }' "/proc/$pid/stat")" = T ] || fail "SIGTSTP did not stop the stream"
stopped_lines=$(wc -l <"$E2E_DIR/stop.csv")
sleep 0.5
[ "$(wc -l <"$E2E_DIR/stop.csv")" = "$stopped_lines" ] || fail "the stopped stream went on writing"
kill -CONT "$pid"
wait_for_lines "$E2E_DIR/stop.csv" $((stopped_lines + 2))
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "SIGTERM after the stop ended the stream with $status"
every_line_whole "$E2E_DIR/stop.csv" || fail "after the stop a line is not whole"
finish
