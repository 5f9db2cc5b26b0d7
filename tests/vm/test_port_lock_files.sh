# The port lock as root and as a service's user meet it on a real system:
# the package's root-owned 0644 file on a /run/lock mounted read-only (as
# systemd's ProtectSystem makes it) locks read-only for both, and the
# service and an interactive counter still exclude each other, each told
# the other's process id. Root refuses a lock file that another user owns
# or that has a second link (to a file worth keeping), before writing
# anything into it.
source "$(dirname "$0")/lib.sh"

UNIT="$VM_SOURCE_DIR/../../packaging/systemd/lptfreq.service"
LOCK=/run/lock/lptfreq.lock
OPTIONS="--stream --board=ports:0x378 --gate=0.1"
REFERENCE=10000000
capabilities=$(sed -n 's/^AmbientCapabilities=//p' "$UNIT")
AS_SERVICE="vm_probe as-service 1000 1000 ${capabilities// /,}"

vm_boot -parallel null

# file_says FILE TEXT: whether the guest's FILE holds TEXT.
file_says() {
    guest "grep -qF '$2' $1 && echo says\"\"=yes || echo says\"\"=no"
    [ "$(guest_value says)" = yes ]
}

guest "mount -t tmpfs -o mode=1777 tmpfs /run/lock && : >$LOCK && chmod 0644 $LOCK && mount -o remount,ro /run/lock"
expect_guest_status 0 "a root-owned 0644 lock file on a read-only /run/lock"

# exclusion FIRST SECOND: FIRST runs until its first reading, then SECOND
# (one reading) must be refused with status 2 naming FIRST's process; the
# guest prints "second=STATUS", "named=yes|no", and FIRST's status after
# SIGTERM is the command's.
exclusion() {
    guest "$1 lptfreq $OPTIONS $REFERENCE >/tmp/first.csv 2>/tmp/first.err & holder=\$!; n=0;" \
        "while [ \"\$(cat /tmp/first.csv | wc -l)\" -lt 2 ] && [ \$n -lt 300 ]; do sleep 0.1; n=\$((n+1)); done;" \
        "$2 lptfreq $OPTIONS --count=1 $REFERENCE >/dev/null 2>/tmp/second.err; echo second\"\"=\$?;" \
        "grep -qF \"in use by another lptfreq (process \$holder)\" /tmp/second.err && echo named\"\"=yes || echo named\"\"=no;" \
        "kill -TERM \$holder; wait \$holder"
    expect_guest_status 0 "$3, stopped" 60
    [ "$(guest_value second)" = 2 ] || fail "$4 while $3 runs did not end with status 2"
    [ "$(guest_value named)" = yes ] || fail "$4 was not told $3's process id"
}
exclusion "$AS_SERVICE" "" "the service" "root's counter"
guest "[ ! -s /tmp/first.err ] && [ \"\$(cat /tmp/first.csv | wc -l)\" -ge 2 ] && echo measured\"\"=yes || echo measured\"\"=no"
[ "$(guest_value measured)" = yes ] || fail "the service did not measure on the read-only /run/lock"
exclusion "" "$AS_SERVICE" "root's counter" "the service"

# Another user's file, and a second link to a file of root's.
guest "mount -o remount,rw /run/lock && chown 1000:1000 $LOCK"
expect_guest_status 0 "giving the lock file to user 1000"
guest "lptfreq $OPTIONS --count=1 $REFERENCE >/dev/null 2>/tmp/refused.err"
expect_guest_status 2 "root's counter on user 1000's lock file" 40
file_says /tmp/refused.err "it belongs to user 1000, neither root nor this user (0)" ||
    fail "user 1000's lock file was not refused as another user's"
guest "rm $LOCK && echo 'root secret data' >/run/lock/rootfile && ln /run/lock/rootfile $LOCK"
expect_guest_status 0 "linking a file of root's as the lock"
guest "lptfreq $OPTIONS --count=1 $REFERENCE >/dev/null 2>/tmp/refused.err"
expect_guest_status 2 "root's counter on a linked lock file" 40
file_says /tmp/refused.err "it has 2 links" || fail "the linked lock file was not refused for its second link"
guest "echo kept\"\"=\$(cat /run/lock/rootfile)"
[ "$(guest_value kept)" = "root secret data" ] || fail "root's file was written through the link"
finish
