# The metrics file served by Debian's Prometheus node exporter: its textfile
# collector alone, on a free loopback port, reading the folder the counter
# writes lptfreq.prom into; /metrics read over 127.0.0.1 shows the reading
# and the pass counters of a finished counter and of a running one, and no
# error of the collector. Skipped where the exporter is missing.
source "$(dirname "$0")/lib.sh"

EXPORTER=$(command -v prometheus-node-exporter || command -v node_exporter) ||
    { echo "SKIP: no prometheus-node-exporter"; exit 77; }

TEXTFILES="$E2E_DIR/textfiles"
mkdir "$TEXTFILES"
PROM="$TEXTFILES/lptfreq.prom"
exporter_pid=""
counter_pid=""
stop_processes() {
    [ -n "$counter_pid" ] && kill "$counter_pid" 2>/dev/null && wait "$counter_pid" 2>/dev/null
    [ -n "$exporter_pid" ] && kill "$exporter_pid" 2>/dev/null && wait "$exporter_pid" 2>/dev/null
    e2e_cleanup
}
trap stop_processes EXIT

# scrape: /metrics over the loopback address with HTTP/1.0, the body only.
scrape() {
    local reply
    exec 3<>"/dev/tcp/127.0.0.1/$port" || return 1
    printf 'GET /metrics HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3
    reply=$(cat <&3)
    exec 3<&-
    grep -q '^HTTP/1\.[01] 200' <<<"$reply" || return 1
    sed '1,/^\r*$/d' <<<"$reply"
}

# port_in_use PORT: some socket listens on it (/proc/net/tcp and tcp6 in hex).
port_in_use() {
    local hex
    hex=$(printf ':%04X ' "$1")
    cat /proc/net/tcp /proc/net/tcp6 2>/dev/null | awk '{print $2}' | grep -qi -- "${hex% }$"
}

# A port nobody listens on, tried until the exporter holds one: another
# program may take a free-looking port first.
start_exporter() {
    local try polls
    for try in 1 2 3 4 5 6 7 8; do
        port=$((20000 + RANDOM % 40000))
        port_in_use "$port" && continue
        "$EXPORTER" --web.listen-address="127.0.0.1:$port" --collector.disable-defaults --collector.textfile \
            --collector.textfile.directory="$TEXTFILES" >"$E2E_DIR/exporter.log" 2>&1 &
        exporter_pid=$!
        for ((polls = 0; polls < 200; polls++)); do
            kill -0 "$exporter_pid" 2>/dev/null || break
            scrape >/dev/null 2>&1 && return 0
            sleep 0.05
        done
        kill "$exporter_pid" 2>/dev/null
        wait "$exporter_pid" 2>/dev/null
        exporter_pid=""
    done
    return 1
}

start_exporter || { fail "the node exporter did not start: $(cat "$E2E_DIR/exporter.log")"; finish; }

# sample METRICS NAME [FLAG]: the value of the counter's series NAME (with
# the flag label FLAG, when given), of the board sim and the run $run; the
# exporter writes the labels in an order of its own.
sample() {
    awk -v name="$2" -v run="run=\"$run\"" -v flag="${3:+flag=\"$3\"}" '
        index($1, name "{") == 1 {
            labels = substr($1, length(name) + 2, length($1) - length(name) - 2)
            n = split(labels, pair, ",")
            board_ok = run_ok = 0; flag_ok = (flag == "")
            for (i = 1; i <= n; i++) {
                if (pair[i] == "board=\"sim\"") board_ok = 1
                else if (pair[i] == run) run_ok = 1
                else if (pair[i] == flag) flag_ok = 1
                else if (pair[i] ~ /^flag=/) flag_ok = 0
            }
            if (board_ok && run_ok && flag_ok && n == 2 + (flag != "")) print $2
        }' <<<"$1"
}

# A finished counter: five passes, the last reading and its uncertainty as
# its last line has them.
"$LPTFREQ" --stream --sim=speed=0 --count=5 --metrics="$PROM" 10MHz >"$E2E_DIR/five.csv" 2>"$E2E_DIR/err"
status=$?
[ "$status" = 0 ] || fail "the counter ended with $status: $(cat "$E2E_DIR/err")"
last=$(tail -1 "$E2E_DIR/five.csv")
run=$(cut -d, -f16 <<<"$last")
metrics=$(scrape) || fail "no /metrics from the exporter"
grep -qx 'node_textfile_scrape_error 0' <<<"$metrics" || fail "the collector failed: $(grep textfile <<<"$metrics")"
shown=$(cut -d, -f14 <<<"$last")
uncertainty=$(cut -d, -f19 <<<"$last")
awk -v a="$(sample "$metrics" lptfreq_frequency_hertz)" -v b="$shown" 'BEGIN { exit !(a != "" && a == b + 0) }' ||
    fail "lptfreq_frequency_hertz is $(sample "$metrics" lptfreq_frequency_hertz), the log's last reading $shown"
awk -v a="$(sample "$metrics" lptfreq_uncertainty_hertz)" -v b="$uncertainty" \
    'BEGIN { exit !(a != "" && (a - b) ^ 2 <= (b * 0.01) ^ 2) }' ||
    fail "lptfreq_uncertainty_hertz is $(sample "$metrics" lptfreq_uncertainty_hertz), the log's $uncertainty"
[ "$(sample "$metrics" lptfreq_passes_total none)" = 5 ] || fail "not five clean passes: $(grep lptfreq_passes <<<"$metrics")"
[ "$(sample "$metrics" lptfreq_passes_total no-signal)" = 0 ] || fail "passes without a signal counted: $(grep lptfreq_passes <<<"$metrics")"
[ "$(sample "$metrics" lptfreq_pass_flag no-reference)" = 0 ] || fail "the last pass's flags: $(grep lptfreq_pass_flag <<<"$metrics")"
grep -q '^# TYPE lptfreq_passes_total counter$' <<<"$metrics" || fail "the counters are not typed as such"
ls "$TEXTFILES" | grep -qv '^lptfreq\.prom$' && fail "files left beside the metrics: $(ls "$TEXTFILES")"

# A running counter without a signal: the exporter serves its passes as they
# come, flagged, under its own run.
: >"$E2E_DIR/running.csv"
LPTFREQ_SIM="signal=0 speed=0" "$LPTFREQ" --stream --range=0 --gate=0.1 --metrics="$PROM" 10MHz >"$E2E_DIR/running.csv" 2>"$E2E_DIR/err" &
counter_pid=$!
for ((polls = 0; polls < 400; polls++)); do
    [ "$(wc -l <"$E2E_DIR/running.csv")" -ge 3 ] && break
    sleep 0.05
done
run=$(sed -n 2p "$E2E_DIR/running.csv" | cut -d, -f16)
metrics=$(scrape) || fail "no /metrics from the exporter while counting"
counted=$(sample "$metrics" lptfreq_passes_total no-signal)
[ -n "$counted" ] && [ "$counted" -ge 1 ] || fail "no pass without a signal counted while running: $(grep lptfreq_ <<<"$metrics")"
[ "$(sample "$metrics" lptfreq_pass_flag no-signal)" = 1 ] || fail "the running counter's last pass not flagged: $(grep lptfreq_pass_flag <<<"$metrics")"
[ "$(sample "$metrics" lptfreq_frequency_hertz)" = 0 ] || fail "no signal, but a reading: $(grep lptfreq_frequency <<<"$metrics")"
kill -TERM "$counter_pid"
wait "$counter_pid"
status=$?
counter_pid=""
[ "$status" = 0 ] || fail "the running counter ended with $status on SIGTERM"

finish
