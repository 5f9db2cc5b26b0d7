# Standard error as systemd hands it to a service whose StandardError= is
# the journal: JOURNAL_STREAM names its device and inode. Every message then
# starts with its priority and without the program's name, the stream says
# its settings at the start and a lost signal or reference once, when it
# begins; where JOURNAL_STREAM names another file, the messages are as ever.
source "$(dirname "$0")/lib.sh"

ERR="$E2E_DIR/journal"
: >"$ERR"
FAST_SIM="signal=1000 speed=0"
JOURNAL="JOURNAL_STREAM=$(stat -c %d:%i "$ERR")"

# every_line_has_a_priority: no line without a <N> prefix, none with the name.
every_line_has_a_priority() {
    grep -qv '^<[346]>' "$ERR" && fail "a line without its priority: $(cat "$ERR")"
    grep -q 'lptfreq: ' "$ERR" && fail "the program's name in the journal: $(cat "$ERR")"
}

# A signal that stops after half a second: the start-up line, then one
# warning when the passes begin to show no signal, not one per pass.
env "$JOURNAL" LPTFREQ_SIM="$FAST_SIM signal-stop=0.5" "$LPTFREQ" --stream --range=0 --gate=0.1 --count=8 \
    --log="$E2E_DIR/log.csv" 10MHz >"$E2E_DIR/out.csv" 2>"$ERR"
status=$?
[ "$status" = 0 ] || fail "the stream ended with $status"
expected_start="<6>started: board sim, base 0x378, reference 10000000 Hz, range 0 (20 Hz - 20 kHz), gate 0.1 s, reading classic, log \"$E2E_DIR/log.csv\", metrics none"
[ "$(sed -n 1p "$ERR")" = "$expected_start" ] || fail "no start-up line first: $(cat "$ERR")"
[ "$(grep -c 'no-signal' "$E2E_DIR/out.csv")" -ge 3 ] || fail "the stopped signal shows in fewer than three passes: $(cat "$E2E_DIR/out.csv")"
[ "$(grep -c '^<4>no signal: ' "$ERR")" = 1 ] || fail "not one warning of no signal: $(cat "$ERR")"
[ "$(wc -l <"$ERR")" = 2 ] || fail "more than the start-up line and the warning: $(cat "$ERR")"
every_line_has_a_priority

# No reference at all: one warning from the first pass on.
env "$JOURNAL" LPTFREQ_SIM="$FAST_SIM reference=0" "$LPTFREQ" --stream --range=0 --gate=0.1 --count=4 10MHz \
    >/dev/null 2>"$ERR"
[ "$(grep -c '^<4>no reference: ' "$ERR")" = 1 ] || fail "not one warning of no reference: $(cat "$ERR")"
grep -q '^<4>no signal' "$ERR" && fail "a signal that is there is said lost: $(cat "$ERR")"
every_line_has_a_priority

# A bad setting and the usage line are errors, each line once.
env "$JOURNAL" "$LPTFREQ" --stream --gate=3 10MHz >/dev/null 2>"$ERR"
status=$?
[ "$status" = 2 ] || fail "a bad gate ended with $status, expected 2"
grep -qx '<3>--gate: bad value "3" (seconds: 0.1, 0.2, 0.5, 1, 2, 5, 10 or 20)' "$ERR" || fail "the bad gate is not an error: $(cat "$ERR")"
env "$JOURNAL" "$LPTFREQ" --stream >/dev/null 2>"$ERR"
status=$?
[ "$status" = 1 ] || fail "a missing reference ended with $status, expected 1"
[ "$(cat "$ERR")" = "<3>syntax: lptfreq reference frequency(Hz)" ] || fail "the usage line is not one error: $(cat "$ERR")"

# JOURNAL_STREAM of another file (a service's child whose standard error
# was sent elsewhere): the messages as on a terminal, no start-up line.
other="JOURNAL_STREAM=$(stat -c %d:%i "$E2E_DIR/log.csv")"
env "$other" "$LPTFREQ" --stream --gate=3 10MHz >/dev/null 2>"$ERR"
grep -qx 'lptfreq: --gate: bad value "3" (seconds: 0.1, 0.2, 0.5, 1, 2, 5, 10 or 20)' "$ERR" || fail "not the message as ever: $(cat "$ERR")"
env "$other" LPTFREQ_SIM="$FAST_SIM reference=0" "$LPTFREQ" --stream --range=0 --gate=0.1 --count=2 10MHz >/dev/null 2>"$ERR"
[ -s "$ERR" ] && fail "words outside the journal: $(cat "$ERR")"
env "$other" "$LPTFREQ" --stream >/dev/null 2>"$ERR"
printf 'syntax: lptfreq reference frequency(Hz)\n\n' | cmp -s - "$ERR" || fail "the usage line is not as ever: $(od -c "$ERR")"

finish
