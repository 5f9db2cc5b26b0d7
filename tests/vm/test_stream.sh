# The stream mode on the real ports of the emulated PC: readings on standard
# output that name the port, and after SIGTERM in the middle of a gate status
# 0, whole lines only and port 0x61's gate and speaker bits off. Then the
# service's ExecStart as systemd would run it: as an ordinary user with only
# the service's ambient capabilities and the settings of its /etc/default
# file (the board set to the ports), logging to its directory, stopped with
# SIGTERM; while it runs, every thread holds only CAP_SYS_NICE and
# CAP_IPC_LOCK, as after sudo.
source "$(dirname "$0")/lib.sh"

UNIT="$VM_SOURCE_DIR/../../packaging/systemd/lptfreq.service"
SETTINGS="$VM_SOURCE_DIR/../../packaging/systemd/lptfreq.default"
COLUMNS_PER_LINE=22

vm_boot -parallel null

# lines_in FILE: the guest prints how many lines FILE has, all whole and of
# the header's fields ("lines=N"), or "lines=broken".
lines_in() {
    guest "if [ \"\$(tail -c 1 $1 | od -An -c | tr -d ' ')\" = '\\n' ] &&" \
        "awk -F, 'NF != $COLUMNS_PER_LINE { exit 1 }' $1; then echo lines\"\"=\$(wc -l <$1); else echo lines\"\"=broken; fi"
    guest_value lines
}

guest "LPTFREQ_BOARD=ports lptfreq --stream --count=3 --gate=0.1 10000000 >/tmp/three.csv"
expect_guest_status 0 "--count=3 on the ports" 60
[ "$(lines_in /tmp/three.csv)" = 4 ] || fail "not a header and three whole lines"
guest "tail -n 1 /tmp/three.csv | cut -d, -f18"
wait_for_match "^ports:0x378$" 10 || fail "the lines do not name the board ports:0x378"

# stop_after_a_line FILE COMMAND...: starts COMMAND in the background, waits
# for its first reading, runs $WHILE_RUNNING (with the process id in $pid)
# and sends SIGTERM while the next pass is measuring.
stop_after_a_line() {
    local file=$1
    shift
    guest "$* & pid=\$!; n=0; while [ \"\$(cat $file 2>/dev/null | wc -l)\" -lt 2 ] && [ \$n -lt 600 ]; do" \
        "sleep 0.1; n=\$((n+1)); done; ${WHILE_RUNNING:-true}; sleep 0.5; kill -TERM \$pid; wait \$pid"
}

# A 1 s gate: the reference's and the signal's gates take two seconds a pass.
stop_after_a_line /tmp/stream.csv "LPTFREQ_BOARD=ports lptfreq --stream --gate=1 10000000 >/tmp/stream.csv"
expect_guest_status 0 "SIGTERM" 90
[ "$(lines_in /tmp/stream.csv)" -ge 2 ] 2>/dev/null || fail "after SIGTERM the stream's lines are not whole"
guest vm_probe system-control
control=$(guest_value system-control)
[ $((control & 0x03)) -eq 0 ] || fail "port 0x61 is $control after SIGTERM: the gate or speaker bit is on"

# The service's command line, as user 1000 with the unit's capabilities and
# the settings file's environment, on the ports.
reference=$(sed -n 's/^LPTFREQ_REFERENCE=//p' "$SETTINGS")
exec_start=$(sed -n 's|^ExecStart=/usr/bin/lptfreq |lptfreq |p' "$UNIT" | sed "s/\$LPTFREQ_REFERENCE/$reference/")
[ -n "$exec_start" ] || { fail "no ExecStart running /usr/bin/lptfreq in $UNIT"; finish; }
settings="$(grep -E '^LPTFREQ_[A-Z]+=' "$SETTINGS" | grep -v '^LPTFREQ_BOARD=' | tr '\n' ' ')LPTFREQ_BOARD=ports:0x378 LPTFREQ_GATE=1"
capabilities=$(sed -n 's/^AmbientCapabilities=//p' "$UNIT")
[ "$(sed -n 's/^CapabilityBoundingSet=//p' "$UNIT")" = "$capabilities" ] ||
    fail "the unit's bounding set is not its ambient capabilities, as run here"
grep -qx "NoNewPrivileges=yes" "$UNIT" || fail "the unit does not set NoNewPrivileges=yes, as run here"
log=$(sed -n 's/^LPTFREQ_LOG=//p' "$SETTINGS")
[ -n "$log" ] || { fail "the settings file names no log"; finish; }
guest "mkdir -p $(dirname "$log") && chown 1000:1000 $(dirname "$log")"
expect_guest_status 0 "making the log directory"
# Each thread's CapInh, CapPrm, CapEff, CapBnd and CapAmb (their low 40
# bits), or "differ" when the threads do not agree.
WHILE_RUNNING="for t in /proc/\$pid/task/*; do awk '/^Cap(Inh|Prm|Eff|Bnd|Amb):/ { printf \"%s \", substr(\$2, 7) }"
WHILE_RUNNING+=" END { print \"\" }' \$t/status; done | sort -u |"
WHILE_RUNNING+=" awk '{ n++; s = \$0 } END { print \"sets\" \"=\" (n == 1 ? s : \"differ\") }'"
stop_after_a_line "$log" "$settings vm_probe as-service 1000 1000 ${capabilities// /,} $exec_start >/dev/null"
sets=$(guest_value sets 90)
expect_guest_status 0 "the service's ExecStart stopped with SIGTERM" 90
# Only CAP_IPC_LOCK (14) and CAP_SYS_NICE (23), permitted and effective;
# nothing inheritable, bounding or ambient.
[ "$(echo $sets)" = "0000000000 0000804000 0000804000 0000000000 0000000000" ] ||
    fail "while the service measured its capability sets were '$sets'"
[ "$(lines_in "$log")" -ge 2 ] 2>/dev/null || fail "the service's log lines are not whole"
guest "ls -ln $log | awk '{ print \"owner=\" \$3 }'"
[ "$(guest_value owner)" = 1000 ] || fail "the log was not written by user 1000"
guest vm_probe system-control
control=$(guest_value system-control)
[ $((control & 0x03)) -eq 0 ] || fail "port 0x61 is $control after the service stopped"
finish
