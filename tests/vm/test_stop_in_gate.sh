# A stop (SIGTSTP, as Ctrl-Z sends) inside the reference's 20 s gate on the
# real ports: the program turns the timer gate and the speaker off before it
# stops. A helper in the background sends the stop, reads port 0x61 while
# the program is stopped, and kills it (the guest's shell has no job control
# to take the program back).
source "$(dirname "$0")/lib.sh"

STOP_AFTER_SECONDS=14

vm_boot -parallel null

start=$(date +%s)
guest "(sleep $STOP_AFTER_SECONDS; kill -TSTP \$(pidof lptfreq); sleep 2; vm_probe system-control >/tmp/control;" \
    "kill -9 \$(pidof lptfreq)) & LPTFREQ_BOARD=ports lptfreq 10000000"
wait_for "FREQUENCY COUNTER" 30 || finish
send "$DOWN" "$RIGHT" "$UP" "$UP" "$UP" "$UP"
wait_for "║↕  20.0 sec.  ║" || finish
send "$LEFT" "$DOWN" "$RIGHT"
wait_for_match "║ +_ +FREQUENCY COUNTER" 30 || finish
into_gate=$((start + STOP_AFTER_SECONDS - $(date +%s)))
[ "$into_gate" -ge 2 ] || fail "the gate began only $into_gate s before the stop: start-up was too slow to test"
expect_guest_status 137 "the stopped program, killed" 60
guest cat /tmp/control
control=$(guest_value system-control)
[ $((control & 0x03)) -eq 0 ] || fail "port 0x61 was $control while stopped: the gate or speaker bit was on"
finish
