# The counter's gate timer on QEMU's own 8254, through the real port
# backend: for each of the eight gate times the 32-bit tick count agrees
# with the guest's CLOCK_MONOTONIC within 0.5 % (gates of 1 s and longer) or
# 5 % (shorter ones), and the counted wraps with the elapsed time. A gate
# whose poller the host kept off the CPU for most of a wrap, or for more
# than a millisecond at the gate's opening or closing (a loaded machine), is
# run again, visibly, up to three times.
source "$(dirname "$0")/lib.sh"

vm_boot -parallel null
# As docs/hardware.md advises for real measurements: the kernel's real-time
# throttling would take the guest's one CPU from the poller for 50 ms a
# second, close to the 54.9 ms in which it must see each wrap.
guest 'echo -1 >/proc/sys/kernel/sched_rt_runtime_us'
expect_guest_status 0 "turning real-time throttling off"
guest vm_probe gate-timer
expect_guest_status 0 "vm_probe gate-timer" 150
screen_text | grep -E "^gate|^gate-timer="
grep -qx "gate-timer=pass" <<<"$(screen_text)" || fail "the gate timer disagrees with CLOCK_MONOTONIC"
finish
