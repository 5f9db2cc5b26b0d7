#!/bin/sh
# Part of the test guest's root, run at every boot by lptfreq-checks.service:
# the host hands the checks over as a tar archive on the second disk; their
# report goes to the second serial port, which the host reads.
set -u
exec >/dev/ttyS1 2>&1
stty -F /dev/ttyS1 -opost 2>/dev/null
mkdir -p /run/checks
if ! tar -xf /dev/vdb -C /run/checks; then
    echo "checks-broken: no archive of checks on /dev/vdb"
    systemctl poweroff
    exit 1
fi
exec bash /run/checks/guest_checks.sh
