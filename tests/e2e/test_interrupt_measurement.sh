# Ctrl-C, SIGTERM and SIGHUP in the middle of a 20 s gate on the wall clock
# (speed 1) end the program within a second with 128 + the signal's number,
# without waiting for the gate, and restore the terminal.
source "$(dirname "$0")/lib.sh"

interrupt_with() {
    case $1 in
        INT) send C-c ;;
        *) kill "-$1" "$(counter_pid)" ;;
    esac
}

for signal in INT:130 TERM:143 HUP:129; do
    name=${signal%%:*}
    failures_before=$E2E_FAILURES
    start_counter LPTFREQ_SIM=speed=1 -- 10000000
    if wait_for "FREQUENCY COUNTER"; then
        send "$DOWN" "$RIGHT" "$UP" "$UP" "$UP" "$UP"
        wait_for "║↕  20.0 sec.  ║" &&
            send "$LEFT" "$DOWN" "$RIGHT" &&
            wait_for_match "║ +_ +FREQUENCY COUNTER" &&
            sleep 2 # well into the first 20 s gate (the reference's)
        if [ "$E2E_FAILURES" -eq "$failures_before" ]; then
            [ -f "$E2E_DIR/status" ] && fail "the program ended during the gate by itself"
            ends_within 1 "${signal##*:}" interrupt_with "$name"
            expect_terminal_restored
        fi
    fi
    [ "$E2E_FAILURES" -eq "$failures_before" ] || echo "  ... with SIG$name" >&2
    stop_server
done
finish
