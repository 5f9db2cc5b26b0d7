# A terminal smaller than 80x24 shows a one-line notice with its size instead
# of the screen (80x24 is enough while the screen's last row is empty, as it
# always is); back at 80x25 the full screen returns as it was, and the
# program goes on underneath meanwhile, in the menu as during a measurement.
source "$(dirname "$0")/lib.sh"

NOTICE="lptfreq needs a terminal of at least 80x24"

# same_as TEXT: the screen on standard input is exactly TEXT.
same_as() { [ "$(cat)" = "$1" ]; }
non_empty_lines() { screen_text | grep -c '[^ ]'; }

# shrink_to COLUMNS ROWS: the notice, and nothing else, names that size.
shrink_to() {
    resize "$1" "$2"
    wait_for "$NOTICE; this one is ${1}x${2}" || return
    wait_gone "FREQUENCY COUNTER|Frequency range" || return
    [ "$(non_empty_lines)" = 1 ] || fail "more than the notice on a ${1}x${2} terminal"
}

start_counter LPTFREQ_SIM=speed=0 -- 10000000
wait_for "FREQUENCY COUNTER" || finish
wait_for "►Frequency range" || finish
menu=$(screen_text)
menu_colours=$(screen_with_colours)

for size in "70 20" "79 25" "80 23"; do
    # shellcheck disable=SC2086 # columns and rows
    shrink_to $size || finish
    resize 80 25
    screen_until 5 "the menu as before the resize" same_as "$menu" || finish
    [ "$(screen_with_colours)" = "$menu_colours" ] || fail "the colours differ after a resize to $size"
done

# Narrower than the notice: it goes on on the next row, size and all.
# Keys still work while it shows.
resize 40 20
wait_for "lptfreq needs a terminal of at least 80x" || finish
wait_for "24; this one is 40x20" || finish
send "$DOWN"
resize 80 25
wait_for "►Gate time" || finish
stop_server

# During a measurement on the wall clock (1 s gate, 2 s a reading).
start_counter LPTFREQ_SIM=speed=1 -- 10000000
wait_for "FREQUENCY COUNTER" || finish
send "$DOWN" "$DOWN" "$RIGHT"
wait_for_match "Frequency: 4\.4336[0-9]* MHz" 10 || finish
shrink_to 70 20 || finish
resize 80 25
wait_for "║  100 kHz - 80 MHz  ║" || finish
wait_for "►Measure" || finish
# A new reading is written between " * " (measuring) and " _ " (the next
# calibration): the line updates after the resize.
wait_for_match "\* Frequency: 4\.4336[0-9]* MHz" 10 || finish
wait_for_match "_ Frequency: 4\.4336[0-9]* MHz" 10 || finish
send "$LEFT"
wait_gone "Frequency:" 10 || finish
wait_for "►Measure" || finish
finish
