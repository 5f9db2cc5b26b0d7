# Started as root through sudo (SUDO_UID and SUDO_GID of user 1000), the
# simulated board gives up root before it opens the reading log: the
# process runs as user 1000 with no capability at all, effective or
# permitted, and the log it creates belongs to that user. Needs root.
source "$(dirname "$0")/lib.sh"

[ "$(id -u)" = 0 ] || { echo "SKIP: needs root"; exit 77; }

# A folder user 1000 may write in, on a path it may walk.
chmod o+x "$E2E_DIR"
mkdir -m 1777 "$E2E_DIR/shared"
LOG="$E2E_DIR/shared/readings.csv"

start_counter SUDO_UID=1000 SUDO_GID=1000 LPTFREQ_LOG="$LOG" -- 10000000
wait_for "►Frequency range" || finish
pid=$(counter_pid)
status_of() { sed -n "s/^$1:[[:space:]]*//p" "/proc/$pid/status"; }
[ "$(status_of Uid | tr -s '\t ' ' ')" = "1000 1000 1000 1000" ] || fail "the program runs as uids $(status_of Uid)"
[ "$(status_of Gid | tr -s '\t ' ' ')" = "1000 1000 1000 1000" ] || fail "the program runs as gids $(status_of Gid)"
[ "$(status_of Groups)" = "" ] || fail "supplementary groups kept: $(status_of Groups)"
for set in CapEff CapPrm CapBnd; do
    [ "$(status_of $set)" = "0000000000000000" ] || fail "$set is $(status_of $set), expected none"
done
[ "$(stat -c %u:%g "$LOG")" = "1000:1000" ] || fail "the log belongs to $(stat -c %u:%g "$LOG"), not 1000:1000"
for _ in 1 2 3 4 5 6 7 8 9; do send "$DOWN"; done
wait_for "►End" || finish
send "$RIGHT"
expect_status 0
finish
