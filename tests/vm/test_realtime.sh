# Started as root with SUDO_UID and SUDO_GID of an ordinary user, the program
# gives up root after opening the ports but keeps what a measurement needs:
# seen from outside the process during a 20 s gate, its measuring thread
# runs under SCHED_FIFO with memory locked, as user 1000, with only
# CAP_SYS_NICE and CAP_IPC_LOCK and an empty bounding set. A copy installed
# setuid refuses to run.
source "$(dirname "$0")/lib.sh"

KEPT_CAPABILITIES=0000000000804000  # CAP_SYS_NICE (23) and CAP_IPC_LOCK (14)

vm_boot -parallel null

guest 'watch_realtime 60 & SUDO_UID=1000 SUDO_GID=1000 LPTFREQ_BOARD=ports lptfreq 10000000'
wait_for "FREQUENCY COUNTER" 30 || finish
send "$DOWN" "$RIGHT" "$UP" "$UP" "$UP" "$UP"
wait_for "║↕  20.0 sec.  ║" || finish
send "$LEFT" "$DOWN" "$RIGHT"
wait_for_match "║ +_ +FREQUENCY COUNTER" 30 || finish
# Well inside the reference's 20 s gate. The watcher gets little of the
# guest's one CPU while the measuring thread holds it (the kernel leaves
# others 5 %), so it is given time.
sleep 10
send C-c
expect_guest_status 130 "Ctrl-C"

guest cat /tmp/realtime
wait_for_match "^realtime=" 20 || finish
report=$(screen_text)
echo "$report" | grep -E "^(realtime|locked|uid|capabilities|bounding)="
grep -qx "realtime=fifo" <<<"$report" || fail "no thread of the program ran under SCHED_FIFO"
grep -qE "^locked=[1-9][0-9]* kB" <<<"$report" || fail "the program's memory was not locked"
grep -qx "uid=1000 1000 1000 1000" <<<"$report" || fail "the program did not become user 1000"
grep -qx "capabilities=$KEPT_CAPABILITIES" <<<"$report" || fail "capabilities other than the two kept"
grep -qx "bounding=0000000000000000" <<<"$report" || fail "the bounding set was not cleared"

guest 'cp /bin/lptfreq /tmp/setuid && chown 1000:1000 /tmp/setuid && chmod u+s /tmp/setuid'
expect_guest_status 0 "making a setuid copy"
guest SUDO_UID=0 SUDO_GID=0 LPTFREQ_BOARD=ports /tmp/setuid 10000000
expect_guest_status 2 "a setuid copy"
grep -qF "installed setuid or setgid, which is refused" <<<"$(screen_text)" ||
    fail "no refusal of the setuid copy: $(screen_text)"
finish
