# The reading log in the real program: without LPTFREQ_LOG no file appears
# in the working folder, the home folder or the temporary folder; with it,
# lines appear while the counter measures, a kill between passes leaves
# only whole lines that lptfreq-stats reads, and a bad path ends the
# program before the screen with one message and status 2.
source "$(dirname "$0")/lib.sh"

STATS="$(dirname "$LPTFREQ")/stats/lptfreq-stats"
READING="Frequency: 4\.4336[0-9]* MHz"

# measure_a_while: from the main menu into Measure until a reading shows.
measure_a_while() {
    wait_for "FREQUENCY COUNTER" || finish
    send "$DOWN" "$DOWN"
    wait_for "►Measure" || finish
    send "$RIGHT"
    wait_for_match "$READING" || finish
}

# No setting: nothing is written anywhere the program could put a file.
QUIET="$E2E_DIR/quiet"
mkdir -p "$QUIET/cwd" "$QUIET/home" "$QUIET/tmp"
(cd "$QUIET/cwd" && start_counter -u LPTFREQ_LOG HOME="$QUIET/home" TMPDIR="$QUIET/tmp" LPTFREQ_SIM=speed=0 -- 10000000)
measure_a_while
send "$LEFT"
wait_for "►Measure" || finish
send "$DOWN" "$DOWN" "$DOWN" "$DOWN" "$DOWN" "$DOWN" "$DOWN"
wait_for "►End" || finish
send "$RIGHT"
expect_status 0
left_behind=$(find "$QUIET" -mindepth 2)
[ -z "$left_behind" ] || fail "files appeared without LPTFREQ_LOG: $left_behind"
stop_server

# A log followed while the counter runs, then the program killed.
LOG="$E2E_DIR/readings.csv"
start_counter LPTFREQ_LOG="$LOG" LPTFREQ_SIM=speed=0 -- 10000000
measure_a_while
lines_in_log() { wc -l <"$LOG" 2>/dev/null || echo 0; }
polls=0
while [ "$(lines_in_log)" -lt 4 ] && [ "$polls" -lt 200 ]; do sleep 0.05; polls=$((polls + 1)); done
[ "$(lines_in_log)" -ge 4 ] || fail "the log did not grow while measuring: $(lines_in_log) lines"
before=$(lines_in_log)
polls=0
while [ "$(lines_in_log)" -le "$before" ] && [ "$polls" -lt 200 ]; do sleep 0.05; polls=$((polls + 1)); done
[ "$(lines_in_log)" -gt "$before" ] || fail "no new line while the counter kept measuring"
kill -KILL "$(counter_pid)"
expect_status 137
[ "$(tail -c 1 "$LOG" | od -An -c | tr -d ' ')" = '\n' ] || fail "the last line of the log is not whole"
"$STATS" --nominal 4433619 "$LOG" >"$E2E_DIR/stats.out" 2>&1 || fail "lptfreq-stats refused the log: $(cat "$E2E_DIR/stats.out")"
grep -qE "^  mean        4433[0-9.]+ Hz" "$E2E_DIR/stats.out" || fail "no mean near the signal: $(cat "$E2E_DIR/stats.out")"
stop_server

# A path that cannot be opened: one message, status 2, the screen untouched.
cd "$E2E_DIR" || finish
start_counter LPTFREQ_LOG=missing/log.csv -- 10000000
expect_status 2
wait_for "prompt-is-back" 5 || finish
output=$(screen_text | sed '/prompt-is-back/,$d' | grep '[^ ]')
[ "$(grep -c . <<<"$output")" = 1 ] || fail "more than one line of output:"$'\n'"$output"
grep -qxF 'lptfreq: LPTFREQ_LOG: cannot open "missing/log.csv": No such file or directory' <<<"$output" ||
    fail "not the message for a bad path: $output"
expect_terminal_restored
finish
