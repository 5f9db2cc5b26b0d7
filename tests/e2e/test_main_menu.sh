# The main screen in a real terminal: frames in box-drawing glyphs, the
# marker moves, End leaves with status 0 and the terminal as it was.
source "$(dirname "$0")/lib.sh"

start_counter -- 10000000
wait_for "FREQUENCY COUNTER" || finish
screen=$(screen_text)
grep -qF "╔══════" <<<"$screen" || fail "no double frame at the top"
grep -qF "║  100 kHz - 80 MHz  ║" <<<"$screen" || fail "range panel missing"
grep -qF "║   1.0 sec.   ║" <<<"$screen" || fail "gate-time panel missing"
grep -qF "►Frequency range" <<<"$screen" || fail "item 1 not marked"

send "$DOWN"
wait_for "►Gate time" || finish
grep -qF " Frequency range" <<<"$(screen_text)" || fail "marker left behind on item 1"

for _ in 1 2 3 4 5 6 7 8 9; do send "$DOWN"; done
wait_for "►End" || finish
send "$RIGHT"
expect_status 0
expect_terminal_restored
finish
