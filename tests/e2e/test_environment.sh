# Surroundings the program cannot draw in end with one clear line and status
# 2 before the screen is touched; a non-UTF-8 locale still gets a readable
# screen (line-drawing frames, ASCII marker); the usage line works in a pipe.
source "$(dirname "$0")/lib.sh"

# What the program left on the terminal: the non-empty lines before the
# recording shell's "prompt-is-back".
program_output() { screen_text | sed '/prompt-is-back/,$d' | grep '[^ ]'; }

# expect_one_message REGEX: status 2, and a single line matching REGEX.
expect_one_message() {
    expect_status 2
    wait_for "prompt-is-back" 5 || return
    local output
    output=$(program_output)
    [ "$(grep -c . <<<"$output")" = 1 ] || fail "more than one line of output:"$'\n'"$output"
    grep -qE -- "^lptfreq: .*$1" <<<"$output" || fail "the message does not match /$1/: $output"
    expect_terminal_restored
}

# The terminal type: not set, or unknown to terminfo.
start_counter -u TERM -- 10000000
expect_one_message "TERM"
stop_server
start_counter TERM=bogus-terminal -- 10000000
expect_one_message "bogus-terminal"
stop_server

# A size set in the environment beyond what curses can take is said as it
# is, not as an unknown terminal type.
start_counter LINES=99999999 -- 10000000
expect_one_message 'LINES is "99999999", more than a terminal can have'
stop_server
start_counter COLUMNS=32768 -- 10000000
expect_one_message 'COLUMNS is "32768", more than a terminal can have'
stop_server

# Standard input or standard output not the terminal.
start_counter -- 10000000 "</dev/null"
expect_one_message "terminal"
stop_server
start_counter -- 10000000 ">$E2E_DIR/stdout"
expect_one_message "terminal"
[ -s "$E2E_DIR/stdout" ] && fail "wrote to the redirected output: $(od -c "$E2E_DIR/stdout" | head -3)"
stop_server

# A locale without UTF-8: frames in the terminal's line-drawing set (shift
# out, then "lqqq" for the top-left corner and lines), nothing else but ASCII.
start_counter LANG=C LC_ALL=C -- 10000000
wait_for "FREQUENCY COUNTER" || finish
wait_for ">Frequency range" || finish
LC_ALL=C grep -q '[^ -~]' <<<"$(screen_text)" && fail "non-ASCII characters on the screen:"$'\n'"$(screen_text)"
[[ $(screen_with_colours | head -1) == *$'\x0e'lqqqq* ]] || fail "the top frame is not in line-drawing characters"
send "$DOWN" "$DOWN" "$DOWN" "$DOWN" "$DOWN" "$DOWN" "$DOWN" "$DOWN" "$DOWN"
wait_for ">End" || finish
send "$RIGHT"
expect_status 0
expect_terminal_restored
stop_server

# The usage line needs no terminal: into a pipe, with status 1.
for arguments in "" "10000000 extra"; do
    # shellcheck disable=SC2086 # no argument, or two
    output=$("$LPTFREQ" $arguments </dev/null 2>&1 | cat; exit "${PIPESTATUS[0]}")
    status=$?
    [ "$status" = 1 ] || fail "usage status $status with arguments \"$arguments\""
    grep -qxF "syntax: lptfreq reference frequency(Hz)" <<<"$output" ||
        fail "no usage line with arguments \"$arguments\": $output"
done
finish
