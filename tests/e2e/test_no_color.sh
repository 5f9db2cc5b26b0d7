# NO_COLOR: set to anything, the screens come without a single colour code
# (nor bold, which stands in for bright colours), and the colour screens
# still step and show their numbers; set but empty, the colours stay.
source "$(dirname "$0")/lib.sh"

# An SGR sequence that sets a colour or bold: 1, 30-37, 39-47, 49, 90-97,
# 100-107, or a 256-colour or true-colour one (38;..., 48;...).
COLOUR_CODE=$'\e\\[([0-9;]*;)?(1|3[0-9]|4[0-9]|9[0-7]|10[0-7])(;[0-9;]*)?m'

no_colour_codes() {
    local shown
    shown=$(screen_with_colours)
    if grep -qE -- "$COLOUR_CODE" <<<"$shown"; then
        fail "$1: colour codes on the screen: $(grep -oE -- "$COLOUR_CODE" <<<"$shown" | sort -u | od -c | head -3)"
    fi
}

start_counter NO_COLOR=1 LPTFREQ_SIM=signal=0,speed=0 -- 10000000
wait_for "FREQUENCY COUNTER" || finish
no_colour_codes "the main menu"

# Textcolor steps 7 -> 8 -> 9, Screencolor 1 -> 2: numbers, no colours.
send "$DOWN" "$DOWN" "$DOWN" "$DOWN" "$DOWN" "$RIGHT"
wait_for " TEXTCOLOR 7 " || finish
send "$UP"
wait_for " TEXTCOLOR 8 " || finish
no_colour_codes "the textcolor screen at 8"
send "$UP"
wait_for " TEXTCOLOR 9 " || finish
send "$LEFT"
wait_for "►Textcolor" || finish
send "$DOWN" "$RIGHT"
wait_for " SCREENCOLOR 1 " || finish
send "$UP"
wait_for " SCREENCOLOR 2 " || finish
no_colour_codes "the screencolor screen at 2"
send "$LEFT"
wait_for "►Screencolor" || finish
no_colour_codes "the main menu in the chosen colours"

send "$DOWN" "$DOWN" "$DOWN"
wait_for "►End" || finish
send "$RIGHT"
expect_status 0
expect_terminal_restored
stop_server

# NO_COLOR set but empty: the menu keeps its blue background (SGR 44).
start_counter NO_COLOR= LPTFREQ_SIM=signal=0,speed=0 -- 10000000
wait_for "FREQUENCY COUNTER" || finish
screen_with_colours | grep -qF $'\e[44m' || fail "an empty NO_COLOR took the colours away"
finish
