# The automatic range in a real terminal and in the stream: --range=auto
# finds a 1 kHz signal's range and says so in the range panel's frame; a
# range chosen on the range screen ends it. The stream follows a signal that
# moves from 1 kHz to 4 MHz and back, its log's range_index the range each
# pass used. A flagged pass says why after its number.
source "$(dirname "$0")/lib.sh"

start_counter LPTFREQ_SIM="signal=1000 speed=0" -- --range=auto --gate=0.1 10000000
wait_for "FREQUENCY COUNTER" || finish
wait_for "╔═ automatic ════════╗" || finish
send "$DOWN" "$DOWN"
wait_for "►Measure" || finish
send "$RIGHT"
wait_for_match "Frequency: 1000\.0[0-9]* Hz  +║" || finish
wait_for "║    20 Hz - 20 kHz  ║" || finish
send "$LEFT"
wait_gone "Frequency:" || finish
send "$UP" "$UP"
wait_for "►Frequency range" || finish
send "$RIGHT" "$UP"
wait_for "║↕   2 kHz - 1  MHz  ║" || finish
wait_gone "automatic" || finish
send "$LEFT"
wait_for "►Frequency range" || finish
screen_text | grep -qF "automatic" && fail "the automatic range is named after a range was chosen"
# On the range chosen, 1 kHz is under its band: the pass says so.
send "$DOWN" "$DOWN" "$RIGHT"
wait_for_match "Frequency: [0-9.]+ Hz  under range" || finish
send "$LEFT" "$DOWN" "$DOWN" "$DOWN" "$DOWN" "$DOWN" "$DOWN" "$DOWN"
wait_for "►End" || finish
send "$RIGHT"
expect_status 0
expect_terminal_restored
stop_server

# The stream: 1 kHz, 4 MHz from the 3rd simulated second, 1 kHz again from the 6th.
out="$E2E_DIR/moving.csv"
LPTFREQ_SIM="signal=1000 speed=0 signal-change=3:4e6 signal-change=6:1000" \
    LPTFREQ_RANGE=auto "$LPTFREQ" --stream --count=40 --gate=0.1 10000000 </dev/null >"$out" 2>"$E2E_DIR/err" ||
    fail "the stream ended with $?: $(cat "$E2E_DIR/err")"
# The ranges of the sound passes, in order, each run of one range once.
ranges=$(tail -n +2 "$out" | awk -F, '$15 == "" { print $4 }' | uniq | tr '\n' ' ')
[ "$ranges" = "0 2 0 " ] || fail "the sound passes' ranges are not 0, then 2, then 0: $ranges"$'\n'"$(cut -d, -f4,11,15 "$out")"
head -1 "$out" | grep -q ",input,dead_time,reference_uncertainty_hz$" || fail "the log's columns changed: $(head -1 "$out")"
finish
