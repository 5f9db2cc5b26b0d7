# One CPU with the kernel's real-time throttling off, as docs/hardware.md suggests
# for long gates: the measuring thread holds the CPU at SCHED_FIFO for the
# whole gate, so the thread that takes the session's signals never runs. The
# measuring thread notices an ending signal by itself: a signal 5 s into a
# 20 s gate ends the program within a second (128 + n) and leaves port
# 0x61's gate and speaker bits off. The signal is SIGXCPU of the program's
# real-time CPU limit (RLIMIT_RTTIME, set by vm_probe before it runs the
# program): the kernel sends it from its timer tick once the measuring
# thread has held the CPU that long, so it comes 5 s into the first gate
# however long the program and the keys took to start it. Ctrl-C on the
# serial console or a kill from another process cannot be the test here: the
# terminal's input and any other process wait for the one CPU as the
# session's thread does.
source "$(dirname "$0")/lib.sh"

# Into the first gate (the reference's, 20 s), well inside it.
LIMIT_SECONDS=5
SIGXCPU_STATUS=$((128 + 24))

vm_boot -parallel null

guest "echo -1 >/proc/sys/kernel/sched_rt_runtime_us"
expect_guest_status 0 "turning the real-time throttling off"

guest "vm_probe rt-time-limit $LIMIT_SECONDS env LPTFREQ_BOARD=ports lptfreq 10000000"
wait_for "FREQUENCY COUNTER" 30 || finish
send "$DOWN" "$RIGHT" "$UP" "$UP" "$UP" "$UP"
wait_for "║↕  20.0 sec.  ║" || finish
send "$LEFT" "$DOWN" "$RIGHT"
wait_for_match "║ +_ +FREQUENCY COUNTER" 30 || finish
expect_guest_status "$SIGXCPU_STATUS" "SIGXCPU on one CPU" 60
# The CPU time it took in all: its start-up, the limit in the gate, and its
# end after the signal.
cpu=$(screen_text | sed -n 's/^cpu-seconds=//p' | tail -n 1)
echo "the program took $cpu s of CPU time, the signal was due after $LIMIT_SECONDS s in its gate"
awk -v cpu="$cpu" -v due="$LIMIT_SECONDS" 'BEGIN { exit !(cpu != "" && cpu < due + 1) }' ||
    fail "the program took $cpu s of CPU time, more than a second beyond the signal $LIMIT_SECONDS s into its gate"
guest vm_probe system-control
control=$(guest_value system-control)
[ $((control & 0x03)) -eq 0 ] || fail "port 0x61 is $control after the signal: the gate or speaker bit is on"
finish
