# The example service unit passes systemd-analyze verify without a word:
# its keys, its values and its ExecStart (pointed at the built program).
# Skipped (77) where systemd-analyze is missing, except under CI.
set -u

UNIT=${1:?usage: test_service_unit.sh UNIT-FILE LPTFREQ}
LPTFREQ=${2:?usage: test_service_unit.sh UNIT-FILE LPTFREQ}

if ! command -v systemd-analyze >/dev/null; then
    echo "SKIP: systemd-analyze is not installed (Debian: systemd)"
    [ "${CI:-}" = true ] && exit 1
    exit 77
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lptfreq-unit.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
copy="$scratch/$(basename "$UNIT")"
grep -q '^ExecStart=/usr/bin/lptfreq ' "$UNIT" || { echo "FAIL: ExecStart does not run /usr/bin/lptfreq"; exit 1; }
sed "s|^ExecStart=/usr/bin/lptfreq |ExecStart=$LPTFREQ |" "$UNIT" >"$copy"
output=$(systemd-analyze verify --man=no "$copy" 2>&1)
status=$?
if [ "$status" != 0 ] || [ -n "$output" ]; then
    echo "FAIL: systemd-analyze verify (status $status):"
    echo "$output"
    exit 1
fi
echo "PASS"
