#!/bin/sh
# In the emulated PC: a stream on the real ports with 1 s gates, signalled
# half a second into the pass after its first reading (inside the
# reference's gate, the gate bit on). Prints, per fault signal,
# "fault-SIG=STATUS,PORT61"; then for a job-control stop
# "stopped=STATE,PORT61" while it is stopped and
# "continued=STATUS,PORT61,LINES" after it went on and SIGTERM ended it.

# wait_lines FILE COUNT: until FILE has COUNT lines, 60 s at most.
wait_lines() {
    n=0
    while [ "$(cat "$1" 2>/dev/null | wc -l)" -lt "$2" ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n + 1)); done
}
control() { vm_probe system-control | sed 's/^system-control=//'; }

for sig in SEGV ABRT BUS FPE ILL TRAP SYS; do
    lptfreq --stream --board=ports --gate=1 10000000 >/tmp/fault.csv 2>/dev/null &
    pid=$!
    wait_lines /tmp/fault.csv 2
    sleep 0.5
    kill -"$sig" $pid
    wait $pid
    echo "fault-$sig=$?,$(control)"
done

vm_probe own-group lptfreq --stream --board=ports --gate=1 10000000 >/tmp/stop.csv 2>/dev/null &
probe=$!
wait_lines /tmp/stop.csv 2
pid=$(pidof lptfreq)
sleep 0.5
kill -TSTP "$pid"
sleep 1
echo "stopped=$(awk '{ print $3 }' /proc/"$pid"/stat),$(control)"
lines=$(wc -l </tmp/stop.csv)
kill -CONT "$pid"
wait_lines /tmp/stop.csv $((lines + 1))
kill -TERM "$pid"
wait $probe
status=$?
echo "continued=$status,$(control),$(($(wc -l </tmp/stop.csv) - lines))"
