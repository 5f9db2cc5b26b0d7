# Ctrl-C, SIGTERM and SIGHUP end the program at once with 128 + the signal's
# number and the terminal restored.
source "$(dirname "$0")/lib.sh"

start_counter -- 10000000
wait_for "FREQUENCY COUNTER" || finish
send C-c
expect_status 130 3
expect_terminal_restored
stop_server

for signal in TERM:143 HUP:129; do
    start_counter -- 10000000
    wait_for "FREQUENCY COUNTER" || finish
    kill "-${signal%%:*}" "$(counter_pid)"
    expect_status "${signal##*:}" 3
    expect_terminal_restored
    stop_server
done
finish
