# What the emulated PC offers decides where the program counts: without a
# parallel port it stops with the no-parallel-port message and status 2;
# with two (0x378 and 0x278) the second one, given as ports:0x278, works.
source "$(dirname "$0")/lib.sh"

vm_boot -parallel none
guest LPTFREQ_BOARD=ports lptfreq 10000000
expect_guest_status 2 "no parallel port" 30
grep -qF "lptfreq: no parallel port found (set LPTFREQ_BOARD=ports:ADDRESS)" <<<"$(screen_text)" ||
    fail "no message about the missing parallel port: $(screen_text)"
vm_shutdown

vm_boot -parallel null -parallel null
guest LPTFREQ_BOARD=ports:0x278 lptfreq 10000000
wait_for "►Frequency range" 30 || finish
for _ in 1 2 3 4 5 6 7 8 9; do send "$DOWN"; done
wait_for "►End" || finish
send "$RIGHT"
expect_guest_status 0 "End on ports:0x278"
finish
