# On the simulated board the program holds no capability once it runs,
# whatever its caller granted: a service user given CAP_SYS_RAWIO,
# CAP_SYS_NICE and CAP_SETPCAP the way systemd's AmbientCapabilities= gives
# them, the same without CAP_SETPCAP, and root itself. The running stream's
# /proc status shows every set empty (the bounding set where CAP_SETPCAP
# allowed it) and no-new-privileges. Needs root and setpriv.
source "$(dirname "$0")/lib.sh"

[ "$(id -u)" = 0 ] || { echo "SKIP: needs root"; exit 77; }
command -v setpriv >/dev/null || { echo "SKIP: no setpriv"; exit 77; }

NONE=0000000000000000
SERVICE="setpriv --reuid=65534 --regid=65534 --clear-groups"

# check_sets NAME BOUNDING [COMMAND...]: the stream started through COMMAND
# (none: as root), its sets read once its first reading is out, then ended
# with SIGTERM.
check_sets() {
    local name=$1 bounding=$2
    shift 2
    local out="$E2E_DIR/$name.csv"
    : >"$out"  # there before the stream opens it, for the polls below
    LPTFREQ_SIM="signal=1000 speed=0" "$@" "$LPTFREQ" --stream --range=0 --gate=0.1 10MHz >"$out" 2>"$E2E_DIR/$name.err" &
    local pid=$! polls=0
    while [ "$(wc -l <"$out")" -lt 2 ] && kill -0 "$pid" 2>/dev/null && [ "$polls" -lt 400 ]; do
        sleep 0.05
        polls=$((polls + 1))
    done
    local status_text
    status_text=$(cat "/proc/$pid/status" 2>/dev/null)
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
    local status=$?
    [ "$status" = 0 ] || fail "$name: the stream ended with $status: $(cat "$E2E_DIR/$name.err")"
    [ "$(wc -l <"$out")" -ge 2 ] || fail "$name: no reading: $(cat "$E2E_DIR/$name.err")"
    sets_of() { sed -n "s/^$1:[[:space:]]*//p" <<<"$status_text"; }
    for set in CapInh CapPrm CapEff CapAmb; do
        [ "$(sets_of $set)" = "$NONE" ] || fail "$name: $set is $(sets_of $set), expected none"
    done
    [ "$(sets_of CapBnd)" = "$bounding" ] || fail "$name: CapBnd is $(sets_of CapBnd), expected $bounding"
    [ "$(sets_of NoNewPrivs)" = 1 ] || fail "$name: no-new-privileges is $(sets_of NoNewPrivs)"
}

check_sets service_with_setpcap "$NONE" $SERVICE --inh-caps=+sys_rawio,+sys_nice,+setpcap \
    --ambient-caps=+sys_rawio,+sys_nice,+setpcap
# CAP_SYS_NICE (23) and CAP_SYS_RAWIO (17) stay in a bounding set that only
# CAP_SETPCAP could empty; no-new-privileges keeps them from coming back.
check_sets service_without_setpcap 0000000000820000 $SERVICE --inh-caps=+sys_rawio,+sys_nice \
    --ambient-caps=+sys_rawio,+sys_nice --bounding-set=-all,+sys_rawio,+sys_nice
check_sets root "$NONE"

finish
