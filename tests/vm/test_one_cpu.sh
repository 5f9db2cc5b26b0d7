# One CPU with the kernel's real-time throttling off, as docs/hardware.md suggests
# for long gates: the measuring thread holds the CPU at SCHED_FIFO for the
# whole gate, so the thread that takes the session's signals never runs. The
# measuring thread notices an ending signal by itself: a signal 4 s or more
# into a 20 s gate ends the program within a second (128 + n) and leaves port
# 0x61's gate and speaker bits off. The signal is SIGALRM of an interval timer
# (set by vm_probe before it runs the program): the kernel sends it from its
# timer interrupt. Ctrl-C on the serial console or a kill from another
# process cannot be the test here: the terminal's input and any other
# process wait for the one CPU as the session's thread does.
source "$(dirname "$0")/lib.sh"

# The first gate (the reference's, 20 s) must have begun 4 s or more before
# the alarm; 18 s leaves a busy host 14 s to boot the program to it, and the
# alarm still comes inside that gate however early it began.
ALARM_SECONDS=18

vm_boot -parallel null

guest "echo -1 >/proc/sys/kernel/sched_rt_runtime_us"
expect_guest_status 0 "turning the real-time throttling off"

start=$(date +%s)
guest "time vm_probe alarm-after $ALARM_SECONDS env LPTFREQ_BOARD=ports lptfreq 10000000"
wait_for "FREQUENCY COUNTER" 30 || finish
send "$DOWN" "$RIGHT" "$UP" "$UP" "$UP" "$UP"
wait_for "║↕  20.0 sec.  ║" || finish
send "$LEFT" "$DOWN" "$RIGHT"
wait_for_match "║ +_ +FREQUENCY COUNTER" 30 || finish
into_gate=$((start + ALARM_SECONDS - $(date +%s)))
[ "$into_gate" -ge 4 ] || fail "the gate began only $into_gate s before the alarm: start-up was too slow to test"
expect_guest_status 142 "SIGALRM on one CPU" 60
real=$(screen_text | sed -n 's/^real[[:space:]]*0m \([0-9.]*\)s$/\1/p' | tail -n 1)
echo "the program ended $real s after its start, the alarm was due at $ALARM_SECONDS s"
awk -v real="$real" -v due="$ALARM_SECONDS" 'BEGIN { exit !(real != "" && real < due + 1) }' ||
    fail "the program took until $real s to end, more than a second after the alarm at $ALARM_SECONDS s"
guest vm_probe system-control
control=$(guest_value system-control)
[ $((control & 0x03)) -eq 0 ] || fail "port 0x61 is $control after the alarm: the gate or speaker bit is on"
finish
