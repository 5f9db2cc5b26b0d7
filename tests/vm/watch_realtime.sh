#!/bin/sh
# Runs in the emulated PC beside the counter: watch_realtime SECONDS waits
# for a thread of lptfreq to run under SCHED_FIFO and writes, to
# /tmp/realtime, what the process has then (locked memory, user ids,
# effective capabilities), as seen from outside it in /proc.
end=$(($(date +%s) + $1))
while [ "$(date +%s)" -lt "$end" ]; do
    for pid in $(pidof lptfreq); do
        for stat in /proc/"$pid"/task/*/stat; do
            # Field 41 is the policy; fields after the parenthesised name start at 3.
            policy=$(sed 's/.*) //' "$stat" 2>/dev/null | cut -d' ' -f39)
            [ "$policy" = 1 ] || continue
            status=/proc/$pid/status
            {
                echo "realtime=fifo"
                echo "locked=$(sed -n 's/^VmLck:[[:space:]]*//p' "$status")"
                echo "uid=$(sed -n 's/^Uid:[[:space:]]*//p' "$status" | tr '\t' ' ')"
                echo "capabilities=$(sed -n 's/^CapEff:[[:space:]]*//p' "$status")"
                echo "bounding=$(sed -n 's/^CapBnd:[[:space:]]*//p' "$status")"
            } >/tmp/realtime
            exit 0
        done
    done
    usleep 50000
done
echo "realtime=none" >/tmp/realtime
