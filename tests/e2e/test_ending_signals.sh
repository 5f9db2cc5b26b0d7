# Every signal whose default action ends the process, sent from outside on
# the main screen: the program ends with 128 + the signal's number and the
# terminal is restored (normal screen, cursor shown, modes as before). The
# faults (SEGV, BUS, FPE, ILL, ABRT) take the async-signal-safe way out, the
# others the presenter's.
source "$(dirname "$0")/lib.sh"

SIGNALS=(QUIT:131 USR1:138 USR2:140 ALRM:142 PIPE:141 ABRT:134 SEGV:139 BUS:135 FPE:136 ILL:132
    XCPU:152 XFSZ:153 VTALRM:154 PROF:155 TRAP:133 SYS:159 RTMIN:162)

for entry in "${SIGNALS[@]}"; do
    name=${entry%%:*}
    failures_before=$E2E_FAILURES
    start_counter -- 10000000
    if wait_for "FREQUENCY COUNTER"; then
        kill "-$name" "$(counter_pid)"
        expect_status "${entry##*:}" 5
        expect_terminal_restored
    fi
    [ "$E2E_FAILURES" -eq "$failures_before" ] || echo "  ... with SIG$name" >&2
    stop_server
done
finish
