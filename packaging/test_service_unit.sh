# The service's files, checked on this machine without running them:
# systemd-analyze verify accepts the unit without a word (its ExecStart
# pointed at the built program), its security exposure is at most 2.0, its
# ExecStart carries no setting (the settings come from /etc/default/lptfreq,
# which names each one), and sysusers.d and tmpfiles.d, applied to a scratch
# root, make the user, the root-owned port lock and the log folder of the
# group adm. Skipped (77) where systemd is missing, except under CI.
# Arguments: the folder of the service's files, the built lptfreq.
set -u

DIR=$(realpath "${1:?usage: test_service_unit.sh SERVICE-FOLDER LPTFREQ}")
LPTFREQ=$(realpath "${2:?usage: test_service_unit.sh SERVICE-FOLDER LPTFREQ}")
UNIT=$DIR/lptfreq.service
SETTINGS=$DIR/lptfreq.default

for tool in systemd-analyze systemd-sysusers systemd-tmpfiles; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (Debian: systemd)"
        [ "${CI:-}" = true ] && exit 1
        exit 77
    fi
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lptfreq-unit.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The unit as systemd reads it.
copy="$scratch/lptfreq.service"
grep -q '^ExecStart=/usr/bin/lptfreq ' "$UNIT" || fail "ExecStart does not run /usr/bin/lptfreq"
sed "s|^ExecStart=/usr/bin/lptfreq |ExecStart=$LPTFREQ |" "$UNIT" >"$copy"
output=$(systemd-analyze verify --man=no "$copy" 2>&1)
status=$?
[ "$status" = 0 ] && [ -z "$output" ] || fail "systemd-analyze verify (status $status): $output"

report=$(systemd-analyze security --offline=yes --threshold=20 "$copy" 2>&1)
status=$?
exposure=$(sed -n 's/.*Overall exposure level for lptfreq.service: \([0-9.]*\).*/\1/p' <<<"$report")
echo "exposure: $exposure"
[ "$status" = 0 ] && [ -n "$exposure" ] || fail "the exposure is over 2.0: $(grep '✗' <<<"$report")"

# Options beat the environment: ExecStart must leave every setting to it.
[ "$(grep '^ExecStart=' "$UNIT")" = 'ExecStart=/usr/bin/lptfreq --stream $LPTFREQ_REFERENCE' ] ||
    fail "ExecStart carries more than the stream mode and the reference: $(grep '^ExecStart=' "$UNIT")"
for line in 'EnvironmentFile=-/etc/default/lptfreq' 'StandardOutput=null' 'StandardError=journal' \
    'ExecReload=/bin/kill -USR1 $MAINPID' 'User=lptfreq' 'UMask=0027' 'NoNewPrivileges=yes'; do
    grep -qxF "$line" "$UNIT" || fail "the unit lacks $line"
done
grep -qE '^ReadWritePaths=.*(^| |=)/run/lock( |$)' "$UNIT" || fail "the unit may not write /run/lock"
for forbidden in DynamicUser PrivateDevices PrivateUsers RestrictRealtime; do
    grep -qE "^$forbidden=(yes|true)" "$UNIT" && fail "$forbidden= takes port access or the real-time priority away"
done

# The settings file: NAME=VALUE lines of the program's settings, each of
# them named, the log in a folder the unit may write.
grep -vE '^(#|$)' "$SETTINGS" | grep -vE '^LPTFREQ_[A-Z]+=[^ ]*$' && fail "lines of $SETTINGS that are not settings"
for setting in BOARD REFERENCE RANGE GATE READING OFFSET LOG METRICS SIM; do
    grep -qE "^#?LPTFREQ_$setting=" "$SETTINGS" || fail "$SETTINGS does not name LPTFREQ_$setting"
done
log=$(sed -n 's/^LPTFREQ_LOG=//p' "$SETTINGS")
grep -qE "^ReadWritePaths=(.* )?$(dirname "$log")( |$)" "$UNIT" || fail "the unit may not write the log's folder $(dirname "$log")"

# The user, the lock and the log folder, made in a scratch root.
root=$scratch/root
mkdir -p "$root/etc" "$root/run/lock" "$root/var/log"
echo 'adm:x:4:' >"$root/etc/group"
: >"$root/etc/passwd"
systemd-sysusers --root="$root" "$DIR/lptfreq.sysusers" >/dev/null 2>&1 || fail "systemd-sysusers refuses lptfreq.sysusers"
systemd-tmpfiles --root="$root" --create "$DIR/lptfreq.tmpfiles" || fail "systemd-tmpfiles refuses lptfreq.tmpfiles"
user=$(grep '^lptfreq:' "$root/etc/passwd")
grep -q ':/usr/sbin/nologin$' <<<"$user" || fail "the user lptfreq: '$user'"
uid=$(cut -d: -f3 <<<"$user")
[ "$(stat -c '%u %g %a' "$root/run/lock/lptfreq.lock" 2>&1)" = "0 0 644" ] ||
    fail "the port lock: $(stat -c '%u %g %a' "$root/run/lock/lptfreq.lock" 2>&1)"
[ "$(stat -c '%u %g %a' "$root/var/log/lptfreq" 2>&1)" = "$uid 4 2750" ] ||
    fail "the log folder: $(stat -c '%u %g %a' "$root/var/log/lptfreq" 2>&1), expected $uid 4 2750"

[ "$failures" = 0 ] || exit 1
echo PASS
