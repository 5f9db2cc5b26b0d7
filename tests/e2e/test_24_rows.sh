# A terminal of 80x24, the size most terminal windows open at: every screen
# shows, and shows the same rows 1-24 as an 80x25 terminal (the 25th row is
# empty on every screen). No size notice appears.
source "$(dirname "$0")/lib.sh"

NOTICE="lptfreq needs a terminal"

# The measurement screen's indicator flips between " _ " and " * " with
# every measurement; it is left out of the comparisons.
without_indicator() { sed -E '3s/ [_*] (Frequency: )/   \1/'; }
# same_as TEXT: the screen on standard input is exactly TEXT.
same_as() { [ "$(without_indicator)" = "$1" ]; }
# rows_1_to_24_as TEXT: its first 24 rows are TEXT and row 25 is empty.
rows_1_to_24_as() {
    local screen
    screen=$(without_indicator)
    [ "$(printf '%s\n' "$screen" | head -n 24)" = "$1" ] &&
        [ -z "$(printf '%s\n' "$screen" | sed -n '25p' | tr -d ' ')" ]
}

# shows_as_at_25_rows WHAT: the screen at 80x24 is the first 24 rows of the
# same screen at 80x25, whose last row is empty; the terminal ends at 80x24.
shows_as_at_25_rows() {
    local at24 again
    # The screen as it settles: a capture taken while the presenter is still
    # drawing the last key's change would be compared with the finished one.
    at24=$(screen_text | without_indicator)
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        sleep 0.1
        again=$(screen_text | without_indicator)
        [ "$again" = "$at24" ] && break
        at24=$again
    done
    printf '%s\n' "$at24" | grep -qF "$NOTICE" && fail "$1: the size notice at 80x24"
    resize 80 25
    screen_until 5 "$1: the same rows 1-24 and an empty row 25 at 80x25" rows_1_to_24_as "$at24" || return 1
    resize 80 24
    screen_until 5 "$1 at 80x24 again" same_as "$at24"
}

E2E_ROWS=24 start_counter LPTFREQ_SIM=signal=0,speed=0 -- 10000000
wait_for "►Frequency range" || finish
wait_for "║  End                ║" || finish
shows_as_at_25_rows "the main menu" || finish

send "$RIGHT"
wait_for "║↕ 100 kHz - 80 MHz  ║" || finish
shows_as_at_25_rows "the range selector" || finish
send "$LEFT" "$DOWN" "$RIGHT"
wait_for "║↕  1.0 sec.   ║" || finish
shows_as_at_25_rows "the gate-time selector" || finish
send "$LEFT" "$DOWN" "$RIGHT"
wait_for "Frequency: 0.000 Hz  no signal" 10 || finish
shows_as_at_25_rows "the measurement screen" || finish
send "$LEFT"
wait_gone "Frequency:" 10 || finish
send "$DOWN" "$RIGHT"
wait_for "New offset (Hz):" || finish
send 1 2
wait_for "New offset (Hz): 12" || finish
shows_as_at_25_rows "the offset screen" || finish
send Escape "$DOWN" "$DOWN" "$RIGHT"
wait_for " TEXTCOLOR 7 " || finish
shows_as_at_25_rows "the textcolor screen" || finish
send "$LEFT" "$DOWN" "$RIGHT"
wait_for " SCREENCOLOR 1 " || finish
shows_as_at_25_rows "the screencolor screen" || finish
send "$LEFT" "$DOWN" "$RIGHT"
wait_for "TECHNICAL INFORMATION." || finish
shows_as_at_25_rows "the explanation" || finish
send "$LEFT" "$DOWN" "$DOWN"
wait_for "►End" || finish
send "$RIGHT"
expect_status 0
expect_terminal_restored
finish
