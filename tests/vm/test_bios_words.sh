# Hostile words in the BIOS data area (written through /dev/mem) are no
# parallel port: LPT1 set to the serial port COM1 (0x3F8) or to the reset
# register (0xCF9) is ignored with a message and, with no other port found,
# status 2; and an LPT2 word naming COM1 does not let ports:0x3F8 pass. The
# emulated serial port's register writes are traced: the counter's 0xFF to
# a data register never reaches COM1, and the machine is not reset.
source "$(dirname "$0")/lib.sh"

LPT1_WORD=0x408
LPT2_WORD=0x40A
TRACE="$VM_DIR/serial.trace"

vm_boot -parallel null -d trace:serial_write -D "$TRACE"

# ignored_word WORD: the counter with LPT1 set to WORD stops with status 2.
ignored_word() {
    guest "devmem $LPT1_WORD 16 $1 && LPTFREQ_BOARD=ports lptfreq 10000000"
    expect_guest_status 2 "LPT1 at $1" 30
    local said
    said=$(screen_text | tr -d '\n')
    grep -qF "the BIOS data area names $1 as LPT1, which is not a parallel port" <<<"$said" ||
        fail "no message that the BIOS word $1 is ignored: $said"
    grep -qF "LPTFREQ_BOARD=ports:ADDRESS" <<<"$said" || fail "the message does not say how to give the address"
}

ignored_word 0x3F8
ignored_word 0xCF9

guest "devmem $LPT1_WORD 16 0x378 && devmem $LPT2_WORD 16 0x3F8 && LPTFREQ_BOARD=ports:0x3F8 lptfreq 10000000"
expect_guest_status 2 "ports:0x3F8 named by LPT2" 30
grep -qF "0x3F8 is not a parallel port" <<<"$(screen_text | tr -d '\n')" ||
    fail "ports:0x3F8 is not refused: $(screen_text)"

# The guest still answers (no reset) and COM1's data register never got 0xFF.
guest true
expect_guest_status 0 "the guest after the hostile words"
[ -s "$TRACE" ] || fail "no trace of the serial port's writes"
if grep -q "serial_write.*addr 0x00 val 0xff" "$TRACE"; then
    fail "0xFF was written to the serial port's data register"
fi
finish
