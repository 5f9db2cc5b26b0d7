# Measure on the simulated PC at full speed: the default signal's reading
# appears in the title frame, and cursor left or Escape brings back the
# main menu with Measure still marked.
source "$(dirname "$0")/lib.sh"

READING="Frequency: 4\.4336[0-9]* MHz"

start_counter LPTFREQ_SIM=speed=0 -- 10000000
wait_for "FREQUENCY COUNTER" || finish
send "$DOWN" "$DOWN"
wait_for "►Measure" || finish

for leave in "$LEFT" Escape; do
    send "$RIGHT"
    wait_for_match "$READING" || finish
    send "$leave"
    wait_gone "Frequency:|[_*] +FREQUENCY" || finish
    wait_for "FREQUENCY COUNTER" || finish
    wait_for "►Measure" || finish
done

send "$DOWN" "$DOWN" "$DOWN" "$DOWN" "$DOWN" "$DOWN" "$DOWN"
wait_for "►End" || finish
send "$RIGHT"
expect_status 0
expect_terminal_restored
finish
