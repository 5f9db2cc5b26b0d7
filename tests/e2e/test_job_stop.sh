# Ctrl-Z stops the program as stopped by SIGTSTP, so that a shell with job
# control reports status 148 (not 147, SIGSTOP's), with the terminal given
# back while it is stopped.
source "$(dirname "$0")/lib.sh"

E2E_JOB_CONTROL=1 start_counter -- 10000000
wait_for "FREQUENCY COUNTER" || finish
send C-z
expect_status 148 5
expect_terminal_restored
finish
