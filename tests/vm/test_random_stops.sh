# A stop is a stop, on a two-CPU emulated PC with real ports: 200 streams
# with 0.1 s gates (half with --count=50), each sent HUP, INT, QUIT, TERM or USR1 at a random moment
# up to 1.5 s in. Every ending signal ends its stream at once with the
# status of the manual page's table (SIGTERM 0, else 128 + n), whatever the
# measuring thread was doing when it came (it takes the signal itself inside
# a gate); SIGUSR1 reopens the log and the stream runs on; every line is
# whole, port 0x61's gate and speaker bits are off after each, and none is
# left running.
source "$(dirname "$0")/lib.sh"

RUNS=200
VM_CPUS=2
VM_GUEST_SCRIPTS="$VM_SOURCE_DIR/guest_random_stops.sh"

vm_boot -parallel null

guest "guest_random_stops.sh $RUNS 2>&1 | tail -n 12"
expect_guest_status 0 "the guest's runs" 840
IFS=, read -r runs bad left <<<"$(guest_value random-stops 5)"
[ "$runs" = "$RUNS" ] || fail "the guest made '$runs' runs, not $RUNS"
[ "$bad" = 0 ] || fail "$bad of $RUNS runs went wrong: $(screen_text | grep '^run ')"
[ "$left" = none ] || fail "streams left running: $left"
finish
