#!/bin/sh
# In the emulated PC: RUNS streams on the real ports with 0.1 s gates (half
# with --count=50), each sent one of HUP, INT, QUIT, TERM or USR1 at a
# random moment from 0 to 1.5 s after it took the signals over (blocked
# them, its first step: a signal before that finds a process that is not
# yet the program's and ends it by the default action). An ending signal
# must end it within ENDING_PATIENCE with the status of the manual page's
# table (SIGTERM 0, else 128 + n); SIGUSR1 (reopen the log) must leave it
# running, and a SIGTERM after it end it with 0. Every line whole, port
# 0x61's gate and speaker bits off after each, none left running. Prints a
# line per fault and "random-stops=RUNS,BAD,LEFT".
RUNS=${1:-200}
ENDING_PATIENCE=150  # tenths of a second: a hang lasts for ever, a busy host a few seconds
SIGNALS="HUP INT QUIT TERM USR1"

expected() {
    case $1 in
        HUP) echo 129 ;;
        INT) echo 130 ;;
        QUIT) echo 131 ;;
        TERM) echo 0 ;;
    esac
}

# ends_within PID TENTHS: whether PID is gone within that time.
ends_within() {
    n=0
    while kill -0 "$1" 2>/dev/null && [ $n -lt "$2" ]; do sleep 0.1; n=$((n + 1)); done
    ! kill -0 "$1" 2>/dev/null
}

# whole FILE: every line ends with a line end and has 22 fields.
whole() {
    [ ! -s "$1" ] && return 0
    [ -z "$(tail -c 1 "$1")" ] && awk -F, 'NF != 22 { exit 1 }' "$1"
}

bad=0
run=1
while [ $run -le "$RUNS" ]; do
    set -- $SIGNALS
    shift $((RANDOM % 5))
    sig=$1
    delay=$((RANDOM % 1501))
    # Half of them with --count=50, which they do not reach in 1.5 s.
    count=""
    [ $((RANDOM % 2)) = 0 ] && count=--count=50
    lptfreq --stream --board=ports --gate=0.1 $count 10000000 >/tmp/run.csv 2>/tmp/run.err &
    pid=$!
    while grep -q '^SigBlk:[[:space:]]*0*$' /proc/$pid/status 2>/dev/null; do :; done
    sleep "$((delay / 1000)).$(printf %03d $((delay % 1000)))"
    kill -"$sig" $pid 2>/dev/null
    fault=""
    if [ "$sig" = USR1 ]; then
        sleep 0.3
        kill -0 $pid 2>/dev/null || fault="SIGUSR1 ended it"
        kill -TERM $pid 2>/dev/null
        sig=TERM
    fi
    if ! ends_within $pid $ENDING_PATIENCE; then
        # What its threads were doing: state and kernel wait channel.
        threads=$(for t in /proc/$pid/task/*; do echo "$(cut -d' ' -f3 $t/stat)/$(cat $t/wchan)"; done | tr '\n' ' ')
        fault="$fault running after SIG$sig: $threads"
        kill -9 $pid
    fi
    wait $pid
    status=$?
    want=$(expected "$sig")
    [ "$status" = "$want" ] || fault="$fault status $status, expected $want"
    whole /tmp/run.csv || fault="$fault a line not whole"
    control=$(vm_probe system-control | sed 's/^system-control=//')
    [ $((control & 3)) -eq 0 ] || fault="$fault port 0x61 $control"
    if [ -n "$fault" ]; then
        bad=$((bad + 1))
        echo "run $run $1 ${delay}ms $count $(wc -l </tmp/run.csv)L:$fault"
    fi
    run=$((run + 1))
done
left=$(pidof lptfreq)
[ -z "$left" ] || echo "left running: $left"
echo "random-stops=$RUNS,$bad,${left:-none}"
