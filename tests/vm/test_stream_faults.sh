# The stream's ways out on the real ports that pass by no signal watcher: a
# fault signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS)
# inside a gate ends it killed by that signal (128 + n) with port 0x61's
# gate and speaker bits off, as on the screen; and a job-control stop
# (SIGTSTP) inside a gate stops it with the bits off, until SIGCONT lets it
# write on and SIGTERM ends it with status 0.
source "$(dirname "$0")/lib.sh"

declare -A STATUS=([SEGV]=139 [ABRT]=134 [BUS]=135 [FPE]=136 [ILL]=132 [TRAP]=133 [SYS]=159)
VM_GUEST_SCRIPTS="$VM_SOURCE_DIR/guest_stream_faults.sh"

vm_boot -parallel null

guest guest_stream_faults.sh
expect_guest_status 0 "the guest's runs" 150
for sig in SEGV ABRT BUS FPE ILL TRAP SYS; do
    result=$(guest_value "fault-$sig" 5)
    status=${result%%,*}
    control=${result#*,}
    [ "$status" = "${STATUS[$sig]}" ] || fail "SIG$sig ended the stream with '$status', expected ${STATUS[$sig]}"
    [ -n "$control" ] && [ $((control & 0x03)) -eq 0 ] ||
        fail "port 0x61 was '$control' after SIG$sig: the gate or speaker bit was on"
done
stopped=$(guest_value stopped 5)
[ "${stopped%%,*}" = T ] || fail "SIGTSTP did not stop the stream (state '${stopped%%,*}')"
control=${stopped#*,}
[ -n "$control" ] && [ $((control & 0x03)) -eq 0 ] || fail "port 0x61 was '$control' while stopped"
IFS=, read -r status control lines <<<"$(guest_value continued 5)"
[ "$status" = 0 ] || fail "SIGTERM after the stop ended the stream with '$status'"
[ -n "$control" ] && [ $((control & 0x03)) -eq 0 ] || fail "port 0x61 was '$control' after SIGTERM"
[ "${lines:-0}" -ge 1 ] || fail "the continued stream wrote no line"
finish
