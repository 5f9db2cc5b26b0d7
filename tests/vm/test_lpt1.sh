# One parallel port at 0x378 (QEMU's -parallel null: its status register
# reads a constant, so there is no signal and no reference). The program
# finds LPT1 through the BIOS data area, draws the golden main screen,
# Measure gives up on the absent signal within the bounded waits and shows
# 0 Hz, cursor left returns, End ends with status 0; a port that is not a
# parallel port is refused; Ctrl-C inside a 20 s gate ends with 130 and
# leaves the timer gate and the speaker off.
source "$(dirname "$0")/lib.sh"

GOLDEN="$VM_SOURCE_DIR/../golden/main_menu.screen"

vm_boot -parallel null

guest LPTFREQ_BOARD=ports lptfreq 10000000
# The serial console carries the screen at 115200 baud, so the title can
# show while the rows below it are still on their way: wait for the whole.
expected=$(head -n 25 "$GOLDEN" | sed 's/ *$//')
main_screen() { head -n 25 | sed 's/ *$//'; }
is_golden() { [ "$(main_screen)" = "$expected" ]; }
if ! screen_until 30 "the golden main screen" is_golden; then
    diff <(echo "$expected") <(screen_text | main_screen) >&2
    finish
fi

send "$DOWN" "$DOWN"
wait_for "►Measure" || finish
send "$RIGHT"
wait_for "Frequency: 0.000 Hz" 60 || finish
send "$LEFT"
wait_for "►Measure" 60 || finish
for _ in 1 2 3 4 5 6 7; do send "$DOWN"; done
wait_for "►End" || finish
send "$RIGHT"
expect_guest_status 0 "End"

# A base that is no parallel port: refused before any port is touched.
guest LPTFREQ_BOARD=ports:0x60 lptfreq 10000000
expect_guest_status 2 "ports:0x60"
grep -qF "0x60 is not a parallel port" <<<"$(screen_text)" || fail "no refusal for 0x60: $(screen_text)"
grep -qF "0x378" <<<"$(screen_text)" || fail "the refusal does not list the port found"

# Ctrl-C in the middle of a 20 s gate.
guest LPTFREQ_BOARD=ports lptfreq 10000000
wait_for "FREQUENCY COUNTER" 30 || finish
send "$DOWN" "$RIGHT" "$UP" "$UP" "$UP" "$UP"
wait_for "║↕  20.0 sec.  ║" || finish
send "$LEFT" "$DOWN" "$RIGHT"
wait_for_match "║ +_ +FREQUENCY COUNTER" 30 || finish
sleep 3
send C-c
expect_guest_status 130 "Ctrl-C"
guest vm_probe system-control
control=$(guest_value system-control)
[ $((control & 0x03)) -eq 0 ] || fail "port 0x61 is $control after Ctrl-C: the gate or speaker bit is on"
finish
