# Shared helpers of the end-to-end tests: the real program in a private tmux
# server with an 80x25 UTF-8 terminal, driven with send-keys and read with
# capture-pane. Each test script sources this file with the program's path
# as its first argument.
set -u

LPTFREQ=${1:?usage: test script PATH-TO-LPTFREQ}
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/lptfreq-e2e.XXXXXX")
E2E_SOCKET="lptfreq-e2e-$$"
E2E_FAILURES=0
export LANG=C.UTF-8 LC_ALL=C.UTF-8

tmux_() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

e2e_cleanup() {
    tmux_ kill-server >/dev/null 2>&1
    rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

# every_line_whole FILE: each line of a reading log or stream ends with a
# line end and has the header's number of fields.
LOG_COLUMNS=22
every_line_whole() {
    [ -s "$1" ] || return 1
    [ "$(tail -c 1 "$1" | od -An -c | tr -d ' ')" = '\n' ] || return 1
    awk -F, -v n="$LOG_COLUMNS" 'NF != n { exit 1 }' "$1"
}

fail() {
    echo "FAIL: $*" >&2
    E2E_FAILURES=$((E2E_FAILURES + 1))
}

# start_counter [ENV=VALUE ...] -- ARGUMENTS: runs the program in a shell in
# tmux; the shell records the terminal settings before and after and the
# exit status, then becomes an interactive shell in the same terminal, so
# that the pane can still be read and typed into. The terminal has 80
# columns and E2E_ROWS rows (25 when unset). With E2E_JOB_CONTROL set
# the shell runs the program as a job, as an interactive shell would, so
# that a stop is reported as the status. The words before -- go to
# env(1) (so "-u TERM" unsets a variable); ARGUMENTS may hold redirections.
start_counter() {
    local environment=()
    while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do environment+=("$1"); shift; done
    [ "${1:-}" = "--" ] && shift
    cat >"$E2E_DIR/run.sh" <<SCRIPT
${E2E_JOB_CONTROL:+set -m}
stty -g >"$E2E_DIR/stty.before"
echo \$\$ >"$E2E_DIR/shell.pid"
env ${environment[*]:-} "$LPTFREQ" $*
echo \$? >"$E2E_DIR/status.tmp"
stty -g >"$E2E_DIR/stty.after"
mv "$E2E_DIR/status.tmp" "$E2E_DIR/status"
echo "prompt-is-back"
PS1='e2e\$ ' exec bash --norc --noprofile -i
SCRIPT
    tmux_ -u new-session -d -x 80 -y "${E2E_ROWS:-25}" -s counter "bash --norc --noprofile $E2E_DIR/run.sh"
}

# The screen functions read and type into the tmux session E2E_SESSION:
# "counter", where start_counter runs the program, unless a test drives
# several terminals and names the one it means.
E2E_SESSION=counter
screen_text() { tmux_ capture-pane -p -t "$E2E_SESSION"; }
screen_with_colours() { tmux_ capture-pane -p -e -t "$E2E_SESSION"; }
send() { tmux_ send-keys -t "$E2E_SESSION" "$@"; }
# resize COLUMNS ROWS: the pane's terminal takes that size.
resize() { tmux_ resize-window -t "$E2E_SESSION" -x "$1" -y "$2"; }

# screen_until LIMIT WHAT COMMAND...: polls the screen until COMMAND, reading
# it on standard input, succeeds, for at most LIMIT seconds of polls (a
# loaded machine stretches them, never shortens them); on timeout reports
# WHAT and the screen.
screen_until() {
    local limit=$1 what=$2 polls=0
    shift 2
    while ! screen_text | "$@"; do
        sleep 0.05
        polls=$((polls + 1))
        if [ "$polls" -ge $((limit * 20)) ]; then
            fail "waited ${limit}s for $what; the screen was:"
            screen_text >&2
            return 1
        fi
    done
}
no_line_matches() { ! grep -qE -- "$1"; }

# wait_for TEXT [SECONDS]: until the screen shows TEXT.
wait_for() { screen_until "${2:-10}" "\"$1\"" grep -qF -- "$1"; }

# wait_for_match REGEX [SECONDS]: until a line of the screen matches REGEX
# (extended syntax).
wait_for_match() { screen_until "${2:-10}" "a line matching /$1/" grep -qE -- "$1"; }

# wait_gone REGEX [SECONDS]: until no line of the screen matches REGEX.
wait_gone() { screen_until "${2:-10}" "/$1/ to go" no_line_matches "$1"; }

# wait_for_exit [SECONDS]: until the program has ended; prints its status.
wait_for_exit() {
    local limit=${1:-10} waited=0
    while [ ! -f "$E2E_DIR/status" ]; do
        sleep 0.1
        waited=$((waited + 1))
        if [ "$waited" -ge $((limit * 10)) ]; then
            fail "the program did not end within ${limit}s"
            echo "none"
            return 1
        fi
    done
    cat "$E2E_DIR/status"
}

expect_status() {
    local expected=$1 actual
    actual=$(wait_for_exit "${2:-10}")
    [ "$actual" = "$expected" ] || fail "exit status $actual, expected $expected"
}

# ends_within SECONDS STATUS COMMAND...: runs COMMAND (sends a key, a
# signal) and expects the program to end with STATUS no later than SECONDS
# (may be fractional) after it.
ends_within() {
    local limit=$1 expected=$2 start now elapsed_ms=0
    shift 2
    start=$(date +%s%N)
    "$@"
    while [ ! -f "$E2E_DIR/status" ] && [ "$elapsed_ms" -lt 10000 ]; do
        sleep 0.02
        now=$(date +%s%N)
        elapsed_ms=$(((now - start) / 1000000))
    done
    now=$(date +%s%N)
    elapsed_ms=$(((now - start) / 1000000))
    if [ ! -f "$E2E_DIR/status" ]; then
        fail "the program did not end within 10s after \"$*\""
        return
    fi
    [ "$(cat "$E2E_DIR/status")" = "$expected" ] ||
        fail "exit status $(cat "$E2E_DIR/status") after \"$*\", expected $expected"
    awk -v ms="$elapsed_ms" -v limit="$limit" 'BEGIN { exit !(ms <= limit * 1000) }' ||
        fail "the program took ${elapsed_ms} ms to end after \"$*\", more than ${limit}s"
}

# The terminal is as it was before the program ran, and the shell goes on:
# the mode, the screen and the cursor are back, and a command typed into
# the shell runs and prints.
expect_terminal_restored() {
    wait_for "prompt-is-back" 5 || return
    cmp -s "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" ||
        fail "terminal settings changed: $(cat "$E2E_DIR/stty.before") -> $(cat "$E2E_DIR/stty.after")"
    [ "$(tmux_ display-message -p -t counter '#{alternate_on}')" = "0" ] || fail "still on the alternate screen"
    [ "$(tmux_ display-message -p -t counter '#{cursor_flag}')" = "1" ] || fail "the cursor is still hidden"
    # The echoed command line reads "shell-$((6*7))-alive"; only its output
    # reads "shell-42-alive".
    send 'echo shell-$((6*7))-alive' Enter
    wait_for "shell-42-alive" 5
}

# pid of the program inside the pane: the recording shell's child.
counter_pid() { pgrep -P "$(cat "$E2E_DIR/shell.pid")" -n; }

# The private tmux server, while it runs: its command line names the socket.
server_running() { pgrep -f -- "-L $E2E_SOCKET -f" >/dev/null; }

# stop_server: ends the tmux server and the program in it. kill-server
# returns before the server has gone, and a session started meanwhile goes
# down with it ("server exited unexpectedly"), so this waits for it.
stop_server() {
    local polls=0
    tmux_ kill-server >/dev/null 2>&1
    while server_running && [ "$polls" -lt 200 ]; do
        sleep 0.05
        polls=$((polls + 1))
    done
    rm -f "$E2E_DIR/status"
}

finish() {
    if [ "$E2E_FAILURES" -eq 0 ]; then
        echo "PASS"
        exit 0
    fi
    echo "$E2E_FAILURES check(s) failed" >&2
    exit 1
}

# Cursor keys as tmux names them.
UP=Up DOWN=Down LEFT=Left RIGHT=Right
