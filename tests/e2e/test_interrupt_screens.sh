# Ctrl-C on every screen ends the program within a second with status 130
# (128 + SIGINT) and leaves the terminal as it was, with the shell usable.
source "$(dirname "$0")/lib.sh"

# name | keys from the main menu | text that shows the screen is up
SCREENS=(
    "main menu||►Frequency range"
    "range selector|$RIGHT|║↕ 100 kHz - 80 MHz  ║"
    "gate-time selector|$DOWN $RIGHT|║↕  1.0 sec.   ║"
    "offset editor|$DOWN $DOWN $DOWN $RIGHT 4 2|New offset (Hz): 42"
    "textcolor screen|$DOWN $DOWN $DOWN $DOWN $DOWN $RIGHT| TEXTCOLOR 7 "
    "screencolor screen|$DOWN $DOWN $DOWN $DOWN $DOWN $DOWN $RIGHT| SCREENCOLOR 1 "
    "explanation page|$DOWN $DOWN $DOWN $DOWN $DOWN $DOWN $DOWN $RIGHT|EXPLANATION FOR THE USER"
    "measurement|$DOWN $DOWN $RIGHT|Frequency: 4.4336"
)

for entry in "${SCREENS[@]}"; do
    IFS='|' read -r name keys shown <<<"$entry"
    failures_before=$E2E_FAILURES
    start_counter LPTFREQ_SIM=speed=0 -- 10000000
    if wait_for "FREQUENCY COUNTER"; then
        # shellcheck disable=SC2086 # the keys are separate words
        [ -n "$keys" ] && send $keys
        if wait_for "$shown"; then
            ends_within 1 130 send C-c
            expect_terminal_restored
        fi
    fi
    [ "$E2E_FAILURES" -eq "$failures_before" ] || echo "  ... on the $name" >&2
    stop_server
done
finish
