# lptfreq-stats --follow in an 80x24 terminal: a fixed log against a golden
# screen, and a larger window used; a log appended to while it runs (the
# count and the chart move), a line that is not a log line named on the
# status line, a partial last line that waits for its end, a truncated log
# and one replaced by a new file read again from their start, c starting
# the statistics anew; the counter's stream on standard input with the keys
# from the terminal; q, Ctrl-C, SIGTERM, SIGHUP and a fault give the
# terminal back; a locale that is not UTF-8 gets plain ASCII.
source "$(dirname "$0")/lib.sh"

STATS="$(dirname "$LPTFREQ")/stats/lptfreq-stats"
GOLDEN="$(dirname "$0")/../golden/follow_e2e_80x24.txt"
E2E_ROWS=24
HEADER="pass,gate_start_utc,gate_end_utc,range_index,gate_s,reference_periods,reference_ticks,correction,signal_periods,signal_ticks,classic_hz,fitted_hz,offset_hz,shown_hz,flags,run,reference_hz,board,fitted_uncertainty_hz,input,dead_time"
START=1767225600  # 2026-01-01T00:00:00Z

# passes FROM TO [RUN]: log lines of passes FROM..TO of a 1 s run, a pass a
# second, readings about 10 MHz that rise slowly; pass 7 has no signal.
passes() {
    local pass reading flags stamp
    for ((pass = $1; pass <= $2; pass++)); do
        reading=$(printf '10000000.%04d' $((pass * 10 + (pass * 7) % 5 * 30)))
        flags=""
        [ "$pass" = 7 ] && { reading=0; flags=no-signal; }
        TZ=UTC printf -v stamp '%(%Y-%m-%dT%H:%M:%S)T' $((START + pass))
        echo "$pass,$stamp.000Z,$stamp.900Z,2,1,1000,120000,1.000055,110,120000,$reading,$reading,0,$reading,$flags,${3:-20260101T000000Z-1},10000000,sim,0.0040,div1,none"
    done
}

# follow_log FILE [ENV...]: the view of FILE in the pane.
follow_log() {
    local file=$1
    shift
    LPTFREQ=$STATS start_counter "$@" -- --follow --nominal 10000000 "$file"
}

# The chart's rows of the screen.
chart_rows() { screen_text | sed -n '11,21p'; }

# A fixed log: the screen, byte for byte.
LOG="$E2E_DIR/fixed.csv"
{ echo "$HEADER"; passes 1 40; } >"$LOG"
(cd "$E2E_DIR" && follow_log fixed.csv)
wait_for "40 passes, 39 counted, 1 left out: no-signal 1" || finish
screen_text >"$E2E_DIR/fixed.screen"
if [ ! -f "$GOLDEN" ]; then
    cp "$E2E_DIR/fixed.screen" "$GOLDEN"
    fail "$GOLDEN was missing and has been written; review it"
elif ! cmp -s "$GOLDEN" "$E2E_DIR/fixed.screen"; then
    fail "the screen differs from $GOLDEN: $(diff "$GOLDEN" "$E2E_DIR/fixed.screen")"
fi
# A larger window: the view takes all of it.
status_on_row_30() { sed -n 30p | grep -q "^q leave"; }
axis_of_100_columns() { grep -qE "^ {9}└[─×]{90}$"; }
resize 100 30
screen_until 10 "the status line on row 30" status_on_row_30 || finish
screen_until 10 "a time axis 100 columns wide" axis_of_100_columns || finish
send q
expect_status 0
expect_terminal_restored
stop_server

# Appended to while it runs: the count and the chart move; a line that is
# not a log line is named and skipped; a partial line waits for its end.
LOG="$E2E_DIR/growing.csv"
{ echo "$HEADER"; passes 1 10; } >"$LOG"
follow_log "$LOG"
wait_for "10 passes, 9 counted" || finish
chart_before=$(chart_rows)
passes 11 30 >>"$LOG"
wait_for "30 passes, 29 counted" || finish
[ "$(chart_rows)" != "$chart_before" ] || fail "the chart did not move with twenty more passes"
echo "not a log line" >>"$LOG"
wait_for "line 32: " || finish
screen_text | grep -q "^line 32: .*: skipped" || fail "the bad line is not named on the status line: $(screen_text | tail -1)"
line=$(passes 31 31)
printf '%s' "${line:0:40}" >>"$LOG"
# A key the view answers after it has looked at the file again.
send t
wait_for "the whole run" || finish
screen_text | grep -q "30 passes, 29 counted" || fail "a partial last line was taken: $(screen_text | sed -n 4p)"
printf '%s\n' "${line:40}" >>"$LOG"
wait_for "31 passes, 30 counted" || finish

# Truncated and written again: read from its start under its own header.
: >"$LOG"
{ echo "$HEADER"; passes 1 3 20260101T000000Z-2; } >>"$LOG"
wait_for "3 passes, 3 counted" || finish
wait_for "program run 20260101T000000Z-2" || finish

# Replaced by a new file under its name (log rotation).
{ echo "$HEADER"; passes 1 5 20260101T000000Z-3; } >"$LOG.new"
mv "$LOG.new" "$LOG"
wait_for "5 passes, 5 counted" || finish
wait_for "program run 20260101T000000Z-3" || finish
passes 6 8 20260101T000000Z-3 >>"$LOG"
wait_for "8 passes, 7 counted" || finish

# c: the statistics anew from the next pass.
send c
wait_for "0 passes, 0 counted, 0 left out" || finish
passes 9 10 20260101T000000Z-3 >>"$LOG"
wait_for "2 passes, 2 counted" || finish
screen_text | grep -q "latest  pass 10 " || fail "the latest pass is not pass 10: $(screen_text | sed -n 2p)"

# Ctrl-C leaves with status 0 and the terminal as it was.
send C-c
expect_status 0
expect_terminal_restored
stop_server

# The counter's stream on standard input; the keys from the terminal.
# start_stream [ENV=VALUE ...]: the counter's stream piped into the view,
# the environment for the view.
start_stream() {
    start_counter -- --stream --sim=signal=10000000,speed=0 --count=60 --gate=0.1 10MHz 2\>/dev/null \| \
        env "$@" "$STATS" --follow --nominal 10000000 -
}
start_stream
wait_for "60 passes, " 30 || finish
wait_for "standard input has ended" || finish
screen_text | grep -q "latest  pass 60 " || fail "the latest pass is not the stream's last: $(screen_text | sed -n 2p)"
screen_text | grep -q "input div" || fail "no input on the latest pass's row: $(screen_text | sed -n 3p)"
send a
wait_for "Allan deviation against tau" || finish
send '?'
wait_for "show or hide these keys" || finish
send '?'
wait_gone "show or hide these keys" || finish
send q
expect_status 0
expect_terminal_restored
stop_server

# A locale that is not UTF-8: plain ASCII, no braille or box characters.
start_stream LANG=C LC_ALL=C
wait_for "standard input has ended" 30 || finish
screen_text | LC_ALL=C grep -q '[^ -~]' && fail "characters beyond ASCII in the C locale: $(screen_text)"
screen_text | grep -q '^ *mean|\|^ *[-+][0-9.]*|' || fail "no ASCII chart axis: $(screen_text)"
send q
expect_status 0
stop_server

# SIGTERM, SIGHUP and a fault: the terminal given back, the status that of
# the signal.
LOG="$E2E_DIR/fixed.csv"
for ending in TERM:143 HUP:129 SEGV:139; do
    follow_log "$LOG"
    wait_for "40 passes" || finish
    kill -"${ending%:*}" "$(counter_pid)"
    expect_status "${ending#*:}"
    expect_terminal_restored
    stop_server
done

finish
