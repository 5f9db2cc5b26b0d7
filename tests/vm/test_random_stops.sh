# A stop is a stop, on two-CPU emulated PCs with real ports: 200 streams
# with 0.1 s gates (half with --count=50), each sent HUP, INT, QUIT, TERM or USR1 at a random moment
# up to 1.5 s in. Every ending signal ends its stream at once with the
# status of the manual page's table (SIGTERM 0, else 128 + n), whatever the
# measuring thread was doing when it came (it takes the signal itself inside
# a gate); SIGUSR1 reopens the log and the stream runs on; every line is
# whole, port 0x61's gate and speaker bits are off after each, and none is
# left running. The streams share one port lock and one timer in a guest,
# so a guest runs them one after another; two guests, each with its own
# ports and timer, run half of them each at the same time.
source "$(dirname "$0")/lib.sh"

RUNS=200
GUESTS=(first second)
VM_CPUS=2
VM_GUEST_SCRIPTS="$VM_SOURCE_DIR/guest_random_stops.sh"
runs_each=$((RUNS / ${#GUESTS[@]}))

for E2E_SESSION in "${GUESTS[@]}"; do
    vm_boot -parallel null
done
# Each guest's command has its own number (guest counts them), which its
# status line carries.
declare -A step_of
for E2E_SESSION in "${GUESTS[@]}"; do
    guest "guest_random_stops.sh $runs_each 2>&1 | tail -n 12"
    step_of[$E2E_SESSION]=$VM_STEP
done
total=0
for E2E_SESSION in "${GUESTS[@]}"; do
    VM_STEP=${step_of[$E2E_SESSION]}
    expect_guest_status 0 "the $E2E_SESSION guest's runs" 840
    IFS=, read -r runs bad left <<<"$(guest_value random-stops 5)"
    [ "$runs" = "$runs_each" ] || fail "the $E2E_SESSION guest made '$runs' runs, not $runs_each"
    [ "$bad" = 0 ] || fail "$bad of the $E2E_SESSION guest's $runs_each runs went wrong: $(screen_text | grep '^run ')"
    [ "$left" = none ] || fail "streams left running in the $E2E_SESSION guest: $left"
    total=$((total + ${runs:-0}))
done
[ "$total" = "$RUNS" ] || fail "$total runs in all, not $RUNS"
echo "$total runs in ${#GUESTS[@]} guests"
finish
