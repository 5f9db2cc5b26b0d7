# The stream mode without a terminal: the log's CSV on standard output, line
# by line; --count ends it, SIGTERM and Ctrl-C end it between lines, a
# reader that goes away ends it quietly; bad option values name the option.
# The options preset the interactive screens; --help, --version and the
# reference argument's units.
source "$(dirname "$0")/lib.sh"

STATS=$(dirname "$LPTFREQ")/stats/lptfreq-stats
FAST_SIM="signal=1000 speed=0"

# The issue's example: five readings of the lowest range at 0.1 s, read back
# by lptfreq-stats; neither standard input nor output is a terminal.
out="$E2E_DIR/five.csv"
LPTFREQ_SIM=$FAST_SIM "$LPTFREQ" --stream --count=5 --range=0 --gate=0.1 10000000 </dev/null >"$out" 2>"$E2E_DIR/err"
status=$?
[ "$status" = 0 ] || fail "--count=5 ended with $status: $(cat "$E2E_DIR/err")"
[ "$(wc -l <"$out")" = 6 ] || fail "not a header and five lines: $(cat "$out")"
head -1 "$out" | grep -q "^pass,gate_start_utc,.*,flags,run,reference_hz,board,fitted_uncertainty_hz,input,dead_time,reference_uncertainty_hz$" || fail "no header: $(head -1 "$out")"
every_line_whole "$out" || fail "a line is not whole: $(cat "$out")"
tail -n +2 "$out" | awk -F, '$4 != 0 || $5 != 0.1 || $15 != "" || $17 != 10000000 || $18 != "sim" { exit 1 }' ||
    fail "the lines do not say range 0, 0.1 s, no flag, the reference and the board: $(cat "$out")"
[ "$(tail -n +2 "$out" | cut -d, -f16 | sort -u | wc -l)" = 1 ] || fail "more than one run in one stream"
[ -s "$E2E_DIR/err" ] && fail "messages on standard error: $(cat "$E2E_DIR/err")"
report=$("$STATS" --nominal 1000 "$out" 2>&1) || fail "lptfreq-stats did not read the stream: $report"
grep -qE "passes +5, 0 left out" <<<"$report" || fail "lptfreq-stats did not count five passes: $report"

# --log=FILE gets the same lines.
LPTFREQ_SIM=$FAST_SIM "$LPTFREQ" --stream --count=3 --gate=0.1 --log="$E2E_DIR/log.csv" 10MHz >"$E2E_DIR/three.csv"
cmp -s "$E2E_DIR/log.csv" "$E2E_DIR/three.csv" || fail "the log file differs from the stream"

# An output file that reaches its size limit part way through a line: the
# stream ends with status 2 and the file with its last whole line.
(
    ulimit -f 1
    LPTFREQ_SIM=$FAST_SIM "$LPTFREQ" --stream --count=20 --gate=0.1 10000000 >"$E2E_DIR/full.csv" 2>"$E2E_DIR/err"
)
status=$?
[ "$status" = 2 ] || fail "a full output ended with $status, expected 2"
grep -qF "cannot write to standard output" "$E2E_DIR/err" || fail "a full output is not said: $(cat "$E2E_DIR/err")"
every_line_whole "$E2E_DIR/full.csv" || fail "a full output ends in a half line: $(tail -c 40 "$E2E_DIR/full.csv")"

# A reader that goes away: status 0 after the last whole line.
lines=$(LPTFREQ_SIM=$FAST_SIM "$LPTFREQ" --stream --gate=0.1 10000000 2>"$E2E_DIR/err" | head -2)
status=${PIPESTATUS[0]}
[ "$status" = 0 ] || fail "| head -2 ended with $status"
[ "$(wc -l <<<"$lines")" = 2 ] || fail "head did not get two lines"
[ -s "$E2E_DIR/err" ] && fail "a closed pipe is not quiet: $(cat "$E2E_DIR/err")"

# stream_until_line FILE SIGNAL STATUS: a stream at the simulated PC's real
# speed (a pass takes two seconds of gates), signalled once its first
# reading is out, in the middle of the next pass's gates.
stream_until_line() {
    local file=$1 signal=$2 expected=$3 polls=0
    LPTFREQ_SIM="speed=1" "$LPTFREQ" --stream --gate=1 10000000 </dev/null >"$file" &
    local pid=$!
    until [ "$(wc -l <"$file")" -ge 2 ] || [ "$polls" -ge 400 ]; do
        sleep 0.05
        polls=$((polls + 1))
    done
    sleep 0.3
    kill "-$signal" "$pid"
    wait "$pid"
    local status=$?
    [ "$status" = "$expected" ] || fail "SIG$signal ended the stream with $status, expected $expected"
    every_line_whole "$file" || fail "after SIG$signal a line is not whole: $(od -c "$file" | tail -3)"
}
stream_until_line "$E2E_DIR/term.csv" TERM 0
stream_until_line "$E2E_DIR/int.csv" INT 130

# Bad option values: status 2 and a message naming the option.
for bad in --gate=0.3 --range=3 --count=0 --offset=1x --board=floppy --reading=best "--sim=io-ns=-5" --metrics=lptfreq.txt; do
    option=${bad%%=*}
    message=$("$LPTFREQ" --stream "$bad" 10000000 2>&1 </dev/null)
    status=$?
    [ "$status" = 2 ] || fail "$bad ended with $status, expected 2"
    grep -q -- "^lptfreq: $option: " <<<"$message" || fail "$bad: the message does not name $option: $message"
done
# A metrics file the node exporter would not read, from the environment.
message=$(LPTFREQ_METRICS=lptfreq.txt "$LPTFREQ" --stream 10000000 2>&1 </dev/null)
status=$?
[ "$status" = 2 ] || fail "LPTFREQ_METRICS=lptfreq.txt ended with $status, expected 2"
grep -q -- '^lptfreq: LPTFREQ_METRICS: bad value "lptfreq.txt"' <<<"$message" || fail "LPTFREQ_METRICS: not named: $message"
# The presets' environment forms: a bad value names the variable; without
# options they preset the stream; an option wins over its variable.
for bad in LPTFREQ_RANGE=3 LPTFREQ_GATE=0.3 LPTFREQ_OFFSET=1x; do
    message=$(env "$bad" "$LPTFREQ" --stream 10000000 2>&1 </dev/null)
    status=$?
    [ "$status" = 2 ] || fail "$bad ended with $status, expected 2"
    grep -q -- "^lptfreq: ${bad%%=*}: bad value" <<<"$message" || fail "$bad: the message does not name ${bad%%=*}: $message"
done
line=$(LPTFREQ_SIM=$FAST_SIM LPTFREQ_RANGE=20 LPTFREQ_GATE=0.1 LPTFREQ_OFFSET=5 "$LPTFREQ" --stream --count=1 10000000 | tail -1)
awk -F, '$4 != 0 || $5 != 0.1 || $13 != 5 { exit 1 }' <<<"$line" ||
    fail "LPTFREQ_RANGE, LPTFREQ_GATE and LPTFREQ_OFFSET did not preset the stream: $line"
line=$(LPTFREQ_SIM=$FAST_SIM LPTFREQ_RANGE=2 LPTFREQ_GATE=1 LPTFREQ_OFFSET=5 "$LPTFREQ" --stream --count=1 --range=0 \
    --gate=0.1 --offset=0 10000000 | tail -1)
awk -F, '$4 != 0 || $5 != 0.1 || $13 != 0 { exit 1 }' <<<"$line" || fail "the options do not win over the variables: $line"

# An unknown option or one without its value: the usage line and status 1.
for bad in --colour=red --log; do
    message=$("$LPTFREQ" "$bad" 10000000 2>&1 </dev/null)
    status=$?
    [ "$status" = 1 ] || fail "$bad ended with $status, expected 1"
    grep -qxF "syntax: lptfreq reference frequency(Hz)" <<<"$message" || fail "$bad: no usage line: $message"
done

# In the stream mode standard output is the CSV alone: the usage line of a
# bad reference or an unknown option goes to standard error.
for arguments in "10000000abc" "--colour=red 10000000" ""; do
    # shellcheck disable=SC2086 # the arguments are split on purpose
    "$LPTFREQ" --stream $arguments </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err"
    status=$?
    [ "$status" = 1 ] || fail "--stream $arguments ended with $status, expected 1"
    [ -s "$E2E_DIR/out" ] && fail "--stream $arguments wrote to standard output: $(cat "$E2E_DIR/out")"
    grep -qxF "syntax: lptfreq reference frequency(Hz)" "$E2E_DIR/err" || fail "--stream $arguments: no usage line"
done

# The reference argument: a unit is understood, other trailing text is not.
line=$(LPTFREQ_SIM="speed=0" "$LPTFREQ" --stream --count=1 --gate=0.1 10MHz | tail -1)
awk -F, '$17 != 10000000 || $14 < 4433000 || $14 > 4434300 { exit 1 }' <<<"$line" ||
    fail "10MHz is not a 10 MHz reference: $line"
for argument in 10,000,000 10000000abc; do
    "$LPTFREQ" "$argument" </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err"
    status=$?
    [ "$status" = 1 ] || fail "$argument ended with $status, expected 1"
    grep -qxF "syntax: lptfreq reference frequency(Hz)" "$E2E_DIR/out" || fail "$argument: no usage line"
    grep -qF "\"${argument#10}\" not understood" "$E2E_DIR/err" ||
        grep -qF "\"${argument#10000000}\" not understood" "$E2E_DIR/err" ||
        fail "$argument: the message does not say what was not understood: $(cat "$E2E_DIR/err")"
done

# --help and --version: on standard output, status 0.
help=$("$LPTFREQ" --help </dev/null 2>/dev/null)
status=$?
[ "$status" = 0 ] || fail "--help ended with $status"
for expected in "usage: lptfreq" "--stream" "LPTFREQ_BOARD" "LPTFREQ_SIM" "LPTFREQ_LOG" "LPTFREQ_READING" \
    "--metrics" "LPTFREQ_METRICS" "JOURNAL_STREAM" "man lptfreq"; do
    grep -qF -- "$expected" <<<"$help" || fail "--help does not mention $expected"
done
version=$("$LPTFREQ" --version </dev/null 2>/dev/null)
status=$?
[ "$status" = 0 ] || fail "--version ended with $status"
head -1 <<<"$version" | grep -qxE "lptfreq [0-9]+\.[0-9]+\.[0-9]+" || fail "--version printed: $version"

# The options preset the interactive screens, which are otherwise as ever.
start_counter -- --range=20 --gate=0.1 10000000
wait_for "FREQUENCY COUNTER" || finish
screen=$(screen_text)
grep -qF "║    20 Hz - 20 kHz  ║" <<<"$screen" || fail "--range=20 did not preset the range: $screen"
grep -qF "║   0.1 sec.   ║" <<<"$screen" || fail "--gate=0.1 did not preset the gate time: $screen"
for _ in 1 2 3 4 5 6 7 8 9; do send "$DOWN"; done
wait_for "►End" || finish
send "$RIGHT"
expect_status 0
expect_terminal_restored
finish
