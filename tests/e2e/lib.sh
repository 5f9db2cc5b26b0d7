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

fail() {
    echo "FAIL: $*" >&2
    E2E_FAILURES=$((E2E_FAILURES + 1))
}

# start_counter [ENV=VALUE ...] -- ARGUMENTS: runs the program in a shell in
# tmux; the shell records the terminal settings before and after and the
# exit status, then waits so that the pane can still be read.
start_counter() {
    local environment=()
    while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do environment+=("$1"); shift; done
    [ "${1:-}" = "--" ] && shift
    cat >"$E2E_DIR/run.sh" <<SCRIPT
stty -g >"$E2E_DIR/stty.before"
echo \$\$ >"$E2E_DIR/shell.pid"
env ${environment[*]:-} "$LPTFREQ" $*
echo \$? >"$E2E_DIR/status.tmp"
stty -g >"$E2E_DIR/stty.after"
mv "$E2E_DIR/status.tmp" "$E2E_DIR/status"
echo "prompt-is-back"
exec sleep 600
SCRIPT
    tmux_ -u new-session -d -x 80 -y 25 -s counter "bash --norc --noprofile $E2E_DIR/run.sh"
}

screen_text() { tmux_ capture-pane -p -t counter; }
screen_with_colours() { tmux_ capture-pane -p -e -t counter; }
send() { tmux_ send-keys -t counter "$@"; }

# wait_for TEXT [SECONDS]: until the screen shows TEXT.
wait_for() {
    local text=$1 limit=${2:-10} waited=0
    while ! screen_text | grep -qF -- "$text"; do
        sleep 0.1
        waited=$((waited + 1))
        if [ "$waited" -ge $((limit * 10)) ]; then
            fail "waited ${limit}s for \"$text\"; the screen was:"
            screen_text >&2
            return 1
        fi
    done
}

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

# The terminal is as it was before the program ran, and the shell goes on.
expect_terminal_restored() {
    wait_for "prompt-is-back" 5 || return
    cmp -s "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" ||
        fail "terminal settings changed: $(cat "$E2E_DIR/stty.before") -> $(cat "$E2E_DIR/stty.after")"
    [ "$(tmux_ display-message -p -t counter '#{alternate_on}')" = "0" ] || fail "still on the alternate screen"
    [ "$(tmux_ display-message -p -t counter '#{cursor_flag}')" = "1" ] || fail "the cursor is still hidden"
}

# pid of the program inside the pane: the recording shell's child.
counter_pid() { pgrep -P "$(cat "$E2E_DIR/shell.pid")" -n; }

stop_server() { tmux_ kill-server >/dev/null 2>&1; rm -f "$E2E_DIR/status"; }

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
