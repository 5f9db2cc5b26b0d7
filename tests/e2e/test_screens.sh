# The menu's screens in a real terminal: the range and gate-time selectors
# change the panels, the offset editor's value shows in the reading (no
# signal, so the reading is the offset alone), the colour screens recolour
# the whole screen in the terminal's colours (PC red and blue swapped), and
# the explanation page leaves only on cursor left.
source "$(dirname "$0")/lib.sh"

# Foreground dark grey (PC 8): SGR 90 with 16 colours, bold black with 8.
DARK_GREY=$'\e\\[90m|\e\\[1;30m|\e\\[1m\e\\[30m'
LIGHT_GREY=$'\e\\[37m'

# colours_match REGEX: the coloured capture of the screen matches REGEX.
colours_match() { screen_with_colours | grep -qE -- "$1"; }

start_counter LPTFREQ_SIM=signal=0,speed=0 -- 10000000
wait_for "FREQUENCY COUNTER" || finish

# Frequency range: down twice from the top range, cursor left returns.
send "$RIGHT"
wait_for "║↕ 100 kHz - 80 MHz  ║" || finish
send "$DOWN" "$DOWN"
wait_for "║↕   20 Hz - 20 kHz  ║" || finish
send "$LEFT"
wait_for "║    20 Hz - 20 kHz  ║" || finish
wait_for "►Frequency range" || finish

# Gate time: up once from 1 s; Escape returns as well.
send "$DOWN" "$RIGHT"
wait_for "║↕  1.0 sec.   ║" || finish
send "$UP"
wait_for "║↕  2.0 sec.   ║" || finish
send Escape
wait_for "║   2.0 sec.   ║" || finish
wait_for "║    20 Hz - 20 kHz  ║" || finish

# Offset: -500 accepted with Enter; a second edit cancelled with Escape.
send "$DOWN" "$DOWN" "$RIGHT"
wait_for "FREQUENCY OFFSET" || finish
wait_for "Frequency offset (Hz): 0 " || finish
wait_for "New offset (Hz):" || finish
send - 5 0 0
wait_for "New offset (Hz): -500" || finish
send Enter
wait_for "►Offset" || finish
send "$RIGHT"
wait_for "Frequency offset (Hz): -500 " || finish
send 1 2 3
wait_for "New offset (Hz): 123" || finish
send Escape
wait_for "►Offset" || finish

# Measure with no signal shows the offset alone, in the chosen range.
send "$UP" "$RIGHT"
wait_for "Frequency: 500.000 Hz" || finish
send "$LEFT"
wait_gone "Frequency:" || finish
wait_for "►Measure" || finish

# Textcolor: 7 -> 8 (dark grey); Escape does not leave, cursor left does.
colours_match "$LIGHT_GREY" || fail "the menu is not drawn in light grey at first"
send "$DOWN" "$DOWN" "$DOWN" "$RIGHT"
wait_for "SELECT TEXTCOLOR" || finish
wait_for " TEXTCOLOR 7 " || finish
send "$UP" Escape "$UP"
wait_for " TEXTCOLOR 9 " || finish
send "$DOWN"
wait_for " TEXTCOLOR 8 " || finish
colours_match "$DARK_GREY" || fail "the textcolor screen is not redrawn in dark grey"
send "$LEFT"
wait_for "►Textcolor" || finish
colours_match "$DARK_GREY" || fail "the menu is not drawn in dark grey"
colours_match "$LIGHT_GREY" && fail "light grey left on the menu"

# Screencolor: 1 (blue, SGR 44) -> 4 (red, SGR 41: red and blue swap).
colours_match $'\e\\[44m' || fail "the menu's background is not blue at first"
send "$DOWN" "$RIGHT"
wait_for "ADJUST SCREENCOLOR" || finish
wait_for " SCREENCOLOR 1 " || finish
send "$UP" "$UP" "$UP"
wait_for " SCREENCOLOR 4 " || finish
send "$LEFT"
wait_for "►Screencolor" || finish
colours_match $'\e\\[41m' || fail "the menu's background is not red"
colours_match $'\e\\[44m' && fail "blue background left on the menu"

# Explanation: Escape and cursor down are ignored, cursor left returns.
send "$DOWN" "$RIGHT"
wait_for "EXPLANATION FOR THE USER" || finish
wait_for "TECHNICAL INFORMATION." || finish
send Escape "$DOWN" "$LEFT"
wait_for "FREQUENCY COUNTER" || finish
wait_for "►Explanation" || finish

send "$DOWN" "$DOWN"
wait_for "►End" || finish
send "$RIGHT"
expect_status 0
expect_terminal_restored
finish
