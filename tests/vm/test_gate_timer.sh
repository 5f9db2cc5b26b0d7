# The counter's gate timer on QEMU's own 8254, through the real port
# backend: for each of the eight gate times the 32-bit tick count agrees
# with the guest's CLOCK_MONOTONIC within 0.5 % (gates of 1 s and longer) or
# 5 % (shorter ones), and the counted wraps with the elapsed time.
source "$(dirname "$0")/lib.sh"

vm_boot -parallel null
guest vm_probe gate-timer
expect_guest_status 0 "vm_probe gate-timer" 150
screen_text | grep -E "^gate|^gate-timer="
grep -qx "gate-timer=pass" <<<"$(screen_text)" || fail "the gate timer disagrees with CLOCK_MONOTONIC"
finish
