#!/bin/bash
# The checks an admin would make of the lptfreq service on Debian 12 with
# systemd as PID 1, run inside the test guest by its lptfreq-checks service.
# Each check is a named step that prints "step NAME: ok" or "step NAME: FAIL:
# why"; the last line is "checks-done". The first boot installs the package
# and runs the service on the simulated board, then on the real ports (QEMU's
# LPT1 at 0x378 with nothing behind it, so no signal and no reference), then
# reboots; the second boot checks the service came back by itself.
set -u

CHECKS=$(dirname "$0")
STATE=/var/lib/lptfreq-checks
LOG=/var/log/lptfreq/readings.csv
SETTINGS=/etc/default/lptfreq
# Only CAP_IPC_LOCK (14) and CAP_SYS_NICE (23).
PORT_CAPABILITIES=0000000000804000
mkdir -p "$STATE"

step() {
    local name=$1 output started=$SECONDS
    shift
    if output=$("$@" 2>&1); then
        echo "step $name: ok ($((SECONDS - started)) s)${output:+: $(tail -n 1 <<<"$output")}"
    else
        echo "step $name: FAIL ($((SECONDS - started)) s): $(tail -n 8 <<<"$output" | tr '\n' ' ')"
    fi
}

# wait_until SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds;
# fails once SECONDS have gone by.
wait_until() {
    local end=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.2
    done
}

service() { systemctl show -p "$1" --value lptfreq.service; }
# ending: how the service's last run ended, "RESULT CODE:STATUS" (a clean
# stop: "success 1:0", exit() with 0), from one call of systemctl.
ending() {
    systemctl show -p Result -p ExecMainCode -p ExecMainStatus lptfreq.service |
        awk -F= '{ value[$1] = $2 } END { print value["Result"] " " value["ExecMainCode"] ":" value["ExecMainStatus"] }'
}
main_pid() { service MainPID; }
active() { [ "$(systemctl is-active lptfreq.service)" = active ]; }
# readings FILE: how many reading lines FILE has (the header not counted).
readings() { grep -vc '^pass,' "${1:-$LOG}" 2>/dev/null; }
more_readings_than() { [ "$(readings)" -gt "$1" ]; }

# set_setting NAME VALUE: as an admin edits /etc/default/lptfreq.
set_setting() {
    if grep -qE "^#?$1=" "$SETTINGS"; then
        sed -i -E "s|^#?$1=.*|$1=$2|" "$SETTINGS"
    else
        echo "$1=$2" >>"$SETTINGS"
    fi
}

# whole_lines FILE...: every line of the files (gzip ones read through zcat)
# ends with a newline and has as many fields as the header.
whole_lines() {
    local file text
    for file in "$@"; do
        case $file in
            *.gz) text=$(zcat "$file" | tail -c 1 | od -An -c) ;;
            *) text=$(tail -c 1 "$file" | od -An -c) ;;
        esac
        [ ! -s "$file" ] || grep -q '\\n' <<<"$text" || { echo "$file does not end with a whole line"; return 1; }
    done
    local fields
    fields=$(head -n 1 "$LOG" | awk -F, '{ print NF }')
    for file in "$@"; do
        case $file in *.gz) zcat "$file" ;; *) cat "$file" ;; esac |
            awk -F, -v n="$fields" -v f="$file" 'NF != n { print f ": line " NR " has " NF " fields, not " n; bad = 1 }
                END { exit bad }' || return 1
    done
}

# passes_follow FILE...: the reading lines of the files, in order, make one
# log: within a run (column "run") each pass is the one after the line
# before, so that no line is lost across a rotation.
passes_follow() {
    local run_column
    run_column=$(head -n 1 "$LOG" | tr ',' '\n' | grep -nx run | cut -d: -f1)
    [ -n "$run_column" ] || { echo "the header has no run column: $(head -n 1 "$LOG")"; return 1; }
    for file in "$@"; do
        case $file in *.gz) zcat "$file" ;; *) cat "$file" ;; esac
    done | awk -F, -v r="$run_column" '/^pass,/ { next }
        $r == run && $1 != pass + 1 { print "pass " $1 " follows pass " pass " of run " run; bad = 1 }
        { run = $r; pass = $1 } END { exit bad }'
}

# capability_sets PID: CapInh CapPrm CapEff CapBnd CapAmb of each thread,
# one line per distinct combination.
capability_sets() {
    local task
    for task in /proc/"$1"/task/*; do
        awk '/^Cap(Inh|Prm|Eff|Bnd|Amb):/ { printf "%s ", $2 } END { print "" }' "$task/status"
    done | sort -u
}

# journal_since CURSOR-FILE [journalctl options]: what the service wrote to
# the journal since the cursor saved in the file (not systemd's words
# about it).
journal_since() {
    local cursor=$1
    shift
    journalctl --no-pager -q _SYSTEMD_UNIT=lptfreq.service --after-cursor="$(cat "$cursor")" "$@"
}
mark_journal() { journalctl --no-pager -q -n 0 --show-cursor | sed -n 's/^-- cursor: //p' >"$1"; }

# --- first boot: install and run on the simulated board -------------------

package_installs() {
    dpkg -i "$CHECKS"/lptfreq_*.deb
}

installed_disabled() {
    systemctl cat lptfreq.service >/dev/null || { echo "no unit lptfreq.service"; return 1; }
    [ -f /lib/systemd/system/lptfreq.service ] || { echo "the unit is not in /lib/systemd/system"; return 1; }
    local enabled active
    enabled=$(systemctl is-enabled lptfreq.service)
    active=$(systemctl is-active lptfreq.service)
    [ "$enabled" = disabled ] || { echo "is-enabled says $enabled after the install"; return 1; }
    [ "$active" = inactive ] || { echo "is-active says $active after the install"; return 1; }
    local conffiles
    conffiles=$(dpkg-query -W -f='${Conffiles}' lptfreq)
    grep -q " $SETTINGS " <<<"$conffiles" || { echo "$SETTINGS is not a conffile: $conffiles"; return 1; }
    grep -q " /etc/logrotate.d/lptfreq " <<<"$conffiles" || { echo "no logrotate conffile: $conffiles"; return 1; }
}

user_lock_and_log_folder() {
    local user
    user=$(getent passwd lptfreq) || { echo "no user lptfreq"; return 1; }
    [ "$(cut -d: -f3 <<<"$user")" -lt 1000 ] || { echo "lptfreq is not a system user: $user"; return 1; }
    grep -qE ':/(usr/)?s?bin/(nologin|false)$' <<<"$user" || { echo "lptfreq can log in: $user"; return 1; }
    local lock folder
    lock=$(stat -c '%U %G %a %F' /run/lock/lptfreq.lock) || return 1
    [ "$lock" = "root root 644 regular empty file" ] || { echo "the port lock is $lock"; return 1; }
    folder=$(stat -c '%U %G %a' /var/log/lptfreq) || return 1
    [ "$folder" = "lptfreq adm 2750" ] || { echo "/var/log/lptfreq is $folder"; return 1; }
}

security_exposure() {
    local report exposure
    report=$(systemd-analyze security --no-pager lptfreq.service 2>&1)
    exposure=$(sed -n 's/.*Overall exposure level for lptfreq.service: \([0-9.]*\).*/\1/p' <<<"$report")
    echo "exposure $exposure"
    [ -n "$exposure" ] || { echo "$report"; return 1; }
    awk -v e="$exposure" 'BEGIN { exit !(e <= 2.0) }' || { grep '✗' <<<"$report"; return 1; }
}

sim_enable_now() {
    set_setting LPTFREQ_BOARD sim
    set_setting LPTFREQ_GATE 0.1
    set_setting LPTFREQ_RANGE 2
    mark_journal "$STATE/sim.cursor"
    systemctl enable --now lptfreq.service || return 1
    [ "$(systemctl is-enabled lptfreq.service)" = enabled ] || { echo "not enabled"; return 1; }
    wait_until 60 more_readings_than 2 || { echo "no readings in $LOG"; ls -l /var/log/lptfreq; return 1; }
    active || { echo "not active: $(systemctl status --no-pager lptfreq.service)"; return 1; }
    tail -n 1 "$LOG" | grep -q ',sim,' || { echo "the readings do not name the board sim: $(tail -n 1 "$LOG")"; return 1; }
    whole_lines "$LOG"
}

# startup_line CURSOR: the first info line that names the board since the
# cursor, waited for (the journal files a line some time after it is written).
startup_line() {
    STARTUP_CURSOR=$1
    wait_until 20 eval 'journal_since "$STARTUP_CURSOR" -p info..info -o cat | grep -qi board'
    journal_since "$STARTUP_CURSOR" -p info..info -o cat | grep -i 'board' | head -n 1
}

# The service's first start this boot is this one: its line is the boot's
# first that names the board. It is looked for since the boot: in three runs
# the cursor taken just before this first start found nothing after it,
# though the line was in the boot's journal, filed after the unit's start.
sim_startup_line() {
    local line
    wait_until 20 eval 'journalctl --no-pager -q -b -u lptfreq.service -p info..info -o cat | grep -qi board'
    line=$(journalctl --no-pager -q -b -u lptfreq.service -p info..info -o cat | grep -i 'board' | head -n 1)
    [ -n "$line" ] || { echo "no start-up line at info priority:"; journalctl --no-pager -q -b -u lptfreq.service -o cat; return 1; }
    echo "start-up line: $line"
    local word
    for word in board reference range gate reading log "$LOG"; do
        grep -qiF -- "$word" <<<"$line" || { echo "the start-up line does not name $word"; return 1; }
    done
}

# journal_priorities: messages of their own priority, the name said once
# (by the journal), no "<N>" prefix left in the text: the start-up line at
# info, a bad board at err.
journal_priorities() {
    # A base that is no parallel port: the service fails with an error.
    local error=0
    mark_journal "$STATE/bad.cursor"
    set_setting LPTFREQ_BOARD ports:0x60
    systemctl restart lptfreq.service
    wait_until 20 eval 'journal_since "$STATE/bad.cursor" -p err..err -o cat | grep -q "not a parallel port"' ||
        { echo "no error for ports:0x60:"; journal_since "$STATE/bad.cursor" -o verbose | grep -E 'PRIORITY=|MESSAGE='; error=1; }
    set_setting LPTFREQ_BOARD sim
    systemctl restart lptfreq.service
    wait_until 30 active || { echo "not active again on the simulated board"; return 1; }
    [ "$error" = 0 ] || return 1
    local messages
    messages=$(journal_since "$STATE/sim.cursor" -o cat)
    if grep -E '^(lptfreq: |<[0-7]>)' <<<"$messages"; then
        echo "messages repeat the name or show their priority prefix"
        return 1
    fi
    local identifiers
    identifiers=$(journal_since "$STATE/sim.cursor" -o verbose _COMM=lptfreq | sed -n 's/^ *SYSLOG_IDENTIFIER=//p' | sort -u)
    [ "$identifiers" = lptfreq ] || { echo "the program's messages come as '$identifiers', not as lptfreq"; return 1; }
}

sim_no_capabilities() {
    wait_until 30 active || return 1
    wait_until 30 more_readings_than "$(readings)" || { echo "no new readings"; return 1; }
    local sets
    sets=$(capability_sets "$(main_pid)")
    [ "$sets" = "0000000000000000 0000000000000000 0000000000000000 0000000000000000 0000000000000000 " ] ||
        { echo "the capability sets (Inh Prm Eff Bnd Amb) on the simulated board: $sets"; return 1; }
}

log_readable_by_adm() {
    id admin >/dev/null 2>&1 || useradd --create-home --groups adm admin || return 1
    id someone >/dev/null 2>&1 || useradd --create-home someone || return 1
    local mode
    mode=$(stat -c '%U %G %a' "$LOG")
    [ "$mode" = "lptfreq adm 640" ] || { echo "$LOG is $mode"; return 1; }
    runuser -u admin -- head -n 1 "$LOG" | grep -q '^pass,' || { echo "admin (group adm) cannot read $LOG"; return 1; }
    if runuser -u someone -- cat "$LOG" >/dev/null 2>&1; then
        echo "a user outside adm reads $LOG"
        return 1
    fi
    runuser -u admin -- lptfreq-stats "$LOG" >"$STATE/stats.txt" 2>&1 ||
        { echo "lptfreq-stats as admin: $(cat "$STATE/stats.txt")"; return 1; }
}

sim_reload() {
    local pid before
    pid=$(main_pid)
    before=$(readings)
    systemctl reload lptfreq.service || return 1
    wait_until 30 more_readings_than "$((before + 2))" || { echo "no readings after the reload"; return 1; }
    active || { echo "not active after the reload"; return 1; }
    [ "$(main_pid)" = "$pid" ] || { echo "the reload restarted it: $pid, now $(main_pid)"; return 1; }
    [ "$(head -n 1 "$LOG" | cut -c1-5)" = "pass," ] || { echo "the log lost its header"; return 1; }
    whole_lines "$LOG"
}

# rotate: logrotate as cron would run it, forced; then new readings in the
# new file, from the same process.
rotate() {
    local pid
    pid=$(main_pid)
    logrotate -f /etc/logrotate.d/lptfreq || { echo "logrotate failed"; return 1; }
    wait_until 30 more_readings_than 1 || { echo "no readings in the new $LOG: $(ls -l /var/log/lptfreq)"; return 1; }
    [ "$(main_pid)" = "$pid" ] || { echo "the rotation restarted the service"; return 1; }
    cmp -s <(head -n 1 "$LOG") <(head -n 1 "$LOG.1") || { echo "the new log's first line is not the header: $(head -n 1 "$LOG")"; return 1; }
}

sim_logrotate() {
    rotate || return 1
    [ -f "$LOG.1" ] || { echo "no $LOG.1: $(ls -l /var/log/lptfreq)"; return 1; }
    rotate || return 1
    [ -f "$LOG.2.gz" ] && [ -f "$LOG.1" ] || { echo "not .2.gz and .1 after two rotations: $(ls /var/log/lptfreq)"; return 1; }
    local mode
    for file in "$LOG.2.gz" "$LOG.1" "$LOG"; do
        mode=$(stat -c '%U %G %a' "$file")
        [ "$mode" = "lptfreq adm 640" ] || { echo "$file is $mode"; return 1; }
    done
    whole_lines "$LOG.2.gz" "$LOG.1" "$LOG" || return 1
    passes_follow "$LOG.2.gz" "$LOG.1" "$LOG" || return 1
}

stats_reads_rotated_logs() {
    runuser -u admin -- lptfreq-stats "$LOG.2.gz" "$LOG.1" "$LOG" >"$STATE/rotated.txt" 2>&1 ||
        { cat "$STATE/rotated.txt"; return 1; }
}

kill9_restart() {
    local pid restarts
    pid=$(main_pid)
    restarts=$(service NRestarts)
    kill -9 "$pid" || return 1
    wait_until 30 eval '[ "$(main_pid)" != "$pid" ] && [ "$(main_pid)" != 0 ] && active' ||
        { echo "not started again after kill -9: $(systemctl status --no-pager lptfreq.service)"; return 1; }
    [ "$(service NRestarts)" -gt "$restarts" ] || { echo "NRestarts did not grow"; return 1; }
    local now
    now=$(readings)
    wait_until 30 more_readings_than "$now" || { echo "no readings after the restart"; return 1; }
    whole_lines "$LOG"
}

# --- first boot: the real ports ------------------------------------------

ports_enable() {
    set_setting LPTFREQ_BOARD ports:0x378
    set_setting LPTFREQ_GATE 0.1
    mark_journal "$STATE/ports.cursor"
    systemctl restart lptfreq.service || return 1
    wait_until 20 active || return 1
    local restarts pid
    restarts=$(service NRestarts)
    pid=$(main_pid)
    sleep 5
    active && [ "$(main_pid)" = "$pid" ] && [ "$(service NRestarts)" = "$restarts" ] ||
        { echo "it does not stay up on the ports:"; journal_since "$STATE/ports.cursor" -o cat | tail -n 5; return 1; }
}

# The start-up line on the ports names the board and its base.
ports_startup_line() {
    local line
    line=$(startup_line "$STATE/ports.cursor")
    [ -n "$line" ] || { echo "no start-up line at info priority"; return 1; }
    echo "start-up line: $line"
    grep -qi 'base' <<<"$line" && grep -qi '0x378' <<<"$line" || { echo "it does not name the base 0x378"; return 1; }
}

ports_no_signal_warning() {
    wait_until 60 eval 'journal_since "$STATE/ports.cursor" -p warning..warning -o cat | grep -qiE "no.signal|no.reference"' ||
        { echo "no warning of no signal or no reference:"; journal_since "$STATE/ports.cursor" -o cat | tail -n 5; return 1; }
    journal_since "$STATE/ports.cursor" -p warning..warning -o cat | head -n 2
    local count
    count=$(journal_since "$STATE/ports.cursor" -p warning..warning -o cat | grep -ciE "no.signal|no.reference")
    [ "$count" -le 2 ] || { echo "the warning comes $count times, not once as it starts"; return 1; }
}

ports_capabilities() {
    local pid sets
    pid=$(main_pid)
    wait_until 20 eval '[ "$(capability_sets "$pid" | wc -l)" = 1 ] &&
        [ "$(capability_sets "$pid" | awk "{ print \$2 \$3 }")" = "$PORT_CAPABILITIES$PORT_CAPABILITIES" ]'
    sets=$(capability_sets "$pid")
    [ "$sets" = "0000000000000000 $PORT_CAPABILITIES $PORT_CAPABILITIES 0000000000000000 0000000000000000 " ] ||
        { echo "the capability sets (Inh Prm Eff Bnd Amb) on the ports: $sets"; return 1; }
    # A measuring thread at SCHED_FIFO (policy 1, the 41st field of its stat).
    wait_until 30 eval 'cat /proc/$pid/task/*/stat | awk "{ print \$41 }" | grep -qx 1' ||
        { echo "no thread ran SCHED_FIFO"; return 1; }
}

ports_lock_held() {
    local output status
    output=$(LPTFREQ_BOARD=ports:0x378 timeout 20 lptfreq --stream --count=1 10MHz 2>&1 >/dev/null)
    status=$?
    [ "$status" = 2 ] && grep -q "in use by another lptfreq" <<<"$output" ||
        { echo "a counter beside the service ended with $status: $output"; return 1; }
}

# holds_port_lock: the service's process has its flock on the port lock.
holds_port_lock() {
    local inode pid
    inode=$(stat -c %i /run/lock/lptfreq.lock) && pid=$(main_pid) || return 1
    awk -v pid="$pid" -v inode="$inode" '$2 == "FLOCK" && $5 == pid && $6 ~ (":" inode "$") { found = 1 }
        END { exit !found }' /proc/locks
}

ports_50_stops() {
    local i result failures=0
    for i in $(seq 1 50); do
        # As often as this, systemd's start rate limit would refuse a start.
        systemctl reset-failed lptfreq.service
        systemctl start lptfreq.service
        wait_until 20 active || { echo "stop $i: not started"; failures=$((failures + 1)); continue; }
        # Stopped at a random moment once it is counting: after it has
        # taken the port lock.
        wait_until 20 holds_port_lock || { echo "stop $i: the port lock was not taken"; failures=$((failures + 1)); }
        sleep "$((RANDOM % 2)).$((RANDOM % 10))"
        if ! timeout 30 systemctl stop lptfreq.service; then
            echo "stop $i: systemctl stop did not end within 30 s" | tee /dev/ttyS1
            failures=$((failures + 1))
            systemctl kill -s KILL lptfreq.service
            continue
        fi
        # Status 0 of exit() (code 1), not an end by the signal.
        result=$(ending)
        [ "$result" = "success 1:0" ] ||
            { echo "stop $i: result and code:status $result" | tee /dev/ttyS1; failures=$((failures + 1)); }
        whole_lines "$LOG" >/dev/null || { echo "stop $i: $(whole_lines "$LOG")"; failures=$((failures + 1)); }
    done
    systemctl start lptfreq.service
    echo "$failures of 50 stops failed"
    [ "$failures" = 0 ]
}

before_reboot() {
    wait_until 20 active || return 1
    mark_journal "$STATE/reboot.cursor"
    echo 2 >"$STATE/phase"
}

# reboot_requested: systemctl reboot, tried again while systemd cannot be
# reached; failing that, a forced reboot, so that the second boot's steps
# still run.
reboot_requested() {
    local try
    for try in 1 2 3 4 5 6 7 8 9 10; do
        systemctl reboot && return 0
        { echo "try $try: systemctl reboot failed: $(systemctl is-system-running 2>&1);" \
            "$(ls -l /run/systemd/private 2>&1); load $(cat /proc/loadavg)"
          ps -eLo pid,tid,cls,rtprio,pcpu,stat,comm --sort=-pcpu | head -n 6; } | tee /dev/ttyS1
        sleep 3
    done
    echo "systemd took no reboot; forced" | tee /dev/ttyS1
    systemctl --force --force reboot
    return 1
}

# --- second boot ----------------------------------------------------------

after_reboot_running() {
    wait_until 60 active || { echo "not active after the reboot: $(systemctl status --no-pager lptfreq.service)"; return 1; }
    [ "$(systemctl is-enabled lptfreq.service)" = enabled ] || return 1
    local lock
    lock=$(stat -c '%U %G %a' /run/lock/lptfreq.lock) || return 1
    [ "$lock" = "root root 644" ] || { echo "the port lock after the reboot is $lock"; return 1; }
    journalctl --no-pager -q -b -u lptfreq.service -o cat | grep -qi board ||
        { echo "no start-up line in this boot's journal"; return 1; }
    wait_until 30 eval '[ "$(capability_sets "$(main_pid)" | awk "{ print \$3 }")" = "$PORT_CAPABILITIES" ]' ||
        { echo "capabilities after the reboot: $(capability_sets "$(main_pid)")"; return 1; }
}

# shutdown_stop_clean: the reboot stopped the service as systemctl stop
# does: no stop timed out, nothing killed, nothing failed.
shutdown_stop_clean() {
    local words
    words=$(journalctl --no-pager -q -b -1 -u lptfreq.service --after-cursor="$(cat "$STATE/reboot.cursor")" -o cat)
    grep -q 'Deactivated successfully' <<<"$words" || { echo "no clean stop at the reboot: $words"; return 1; }
    if grep -E 'timed out|Killing|code=killed|Failed with result' <<<"$words"; then
        echo "the reboot's stop was not clean"
        return 1
    fi
}

system_running() {
    wait_until 60 eval '[ "$(systemctl is-system-running)" != starting ]'
    local state
    state=$(systemctl is-system-running)
    [ "$state" = running ] || { echo "is-system-running: $state; failed: $(systemctl --failed --no-legend)"; return 1; }
}

stop_after_reboot() {
    timeout 30 systemctl stop lptfreq.service || { echo "the stop did not end"; return 1; }
    local result
    result=$(ending)
    [ "$result" = "success 1:0" ] || { echo "result and code:status $result"; return 1; }
    whole_lines "$LOG"
}

phase=$(cat "$STATE/phase" 2>/dev/null || echo 1)
echo "checks-phase $phase: up $(cut -d' ' -f1 /proc/uptime) s"
if [ "$phase" = 1 ]; then
    step package_installs package_installs
    step installed_disabled installed_disabled
    step user_lock_and_log_folder user_lock_and_log_folder
    step security_exposure security_exposure
    step sim_enable_now sim_enable_now
    step sim_startup_line sim_startup_line
    step journal_priorities journal_priorities
    step sim_no_capabilities sim_no_capabilities
    step log_readable_by_adm log_readable_by_adm
    step sim_reload sim_reload
    step sim_logrotate sim_logrotate
    step stats_reads_rotated_logs stats_reads_rotated_logs
    step kill9_restart kill9_restart
    step ports_enable ports_enable
    step ports_startup_line ports_startup_line
    step ports_no_signal_warning ports_no_signal_warning
    step ports_capabilities ports_capabilities
    step ports_lock_held ports_lock_held
    step ports_50_stops ports_50_stops
    step before_reboot before_reboot
    echo "checks-rebooting: up $(cut -d' ' -f1 /proc/uptime) s"
    step reboot reboot_requested
else
    step after_reboot_running after_reboot_running
    step shutdown_stop_clean shutdown_stop_clean
    step system_running system_running
    step stop_after_reboot stop_after_reboot
    echo "checks-done: up $(cut -d' ' -f1 /proc/uptime) s"
    systemctl poweroff
fi
