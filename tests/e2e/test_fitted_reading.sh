# LPTFREQ_READING in a real terminal: a bad value ends with status 2 and one
# line naming it; "fit" shows the fitted reading in the classic's place and
# format, and on a 1 kHz signal with jittered port accesses, lowest range and
# 0.1 s gate, fitted readings scatter at least three times less than classic
# ones. The spreads of the first ten of each are printed; the check takes
# sixty of each, since the spread of ten scatters by a quarter itself.
source "$(dirname "$0")/lib.sh"

SIM="LPTFREQ_SIM=signal=1000,io-jitter-ns=200,speed=0"
READING_LINE="Frequency: [0-9]+\.[0-9]{3} Hz"

start_counter LPTFREQ_READING=fitted -- 10000000
expect_status 2
wait_for 'lptfreq: LPTFREQ_READING: bad value "fitted" (classic or fit)' 5 || finish
expect_terminal_restored
stop_server

SAMPLES=60

# readings MODE: the lowest range, the 0.1 s gate, Measure; prints SAMPLES
# readings in hertz, taken 50 ms apart (at full speed that is several
# readings apart), then leaves the program.
readings() {
    start_counter "$SIM" "LPTFREQ_READING=$1" -- 10000000
    wait_for "►Frequency range" || return 1
    send "$RIGHT" "$DOWN" "$DOWN" "$LEFT"
    wait_for "║    20 Hz - 20 kHz  ║" || return 1
    send "$DOWN" "$RIGHT" "$DOWN" "$DOWN" "$DOWN" Escape
    wait_for "║   0.1 sec.   ║" || return 1
    send "$DOWN" "$RIGHT"
    wait_for_match "$READING_LINE" || return 1
    for _ in $(seq "$SAMPLES"); do
        sleep 0.05
        screen_text | grep -oE "$READING_LINE" | head -1 | grep -oE '[0-9]+\.[0-9]+'
    done
    send "$LEFT"
    wait_for "►Measure" || return 1
    send "$DOWN" "$DOWN" "$DOWN" "$DOWN" "$DOWN" "$DOWN" "$DOWN"
    wait_for "►End" || return 1
    send "$RIGHT"
    expect_status 0
    stop_server
}

# The sample standard deviation of the numbers on standard input.
spread() { awk '{ s += $1; q += $1 * $1; n++ } END { m = s / n; printf "%.6f\n", sqrt((q - n * m * m) / (n - 1)) }'; }

classic=$(readings classic) || finish
fitted=$(readings fit) || finish
[ "$(wc -l <<<"$classic")" = "$SAMPLES" ] || fail "not $SAMPLES classic readings: $classic"
[ "$(wc -l <<<"$fitted")" = "$SAMPLES" ] || fail "not $SAMPLES fitted readings: $fitted"
for mode in classic fitted; do
    first_ten=$(head -10 <<<"${!mode}")
    echo "$mode, ten readings (Hz): $(tr '\n' ' ' <<<"$first_ten")spread $(spread <<<"$first_ten") Hz;" \
        "spread of $SAMPLES: $(spread <<<"${!mode}") Hz"
done
classic_spread=$(spread <<<"$classic")
fitted_spread=$(spread <<<"$fitted")
awk -v c="$classic_spread" -v f="$fitted_spread" 'BEGIN { exit !(c >= 3 * f && c > 0) }' ||
    fail "fitted spread $fitted_spread Hz is not three times below the classic $classic_spread Hz"
finish
