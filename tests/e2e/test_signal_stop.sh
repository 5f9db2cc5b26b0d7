# The signal under test stops in the middle of a measurement (simulated
# 1.75 s, 0.5 s gate on the wall clock: the second reading's gate): the
# reading falls to the offset alone, 0 Hz, the counter goes on measuring,
# and cursor left still ends it.
source "$(dirname "$0")/lib.sh"

start_counter LPTFREQ_SIM=signal-stop=1.75,speed=1 -- 10000000
wait_for "FREQUENCY COUNTER" || finish
send "$DOWN" "$RIGHT" "$DOWN"
wait_for "║↕  0.5 sec.   ║" || finish
send "$LEFT" "$DOWN" "$RIGHT"
wait_for_match "Frequency: 4\.4336[0-9]* MHz" 10 || finish
wait_for "Frequency: 0.000 Hz" 10 || finish
# A whole reading after that: calibrating (_), measuring (*), the next (_).
wait_for "_ Frequency: 0.000 Hz" 10 || finish
wait_for "* Frequency: 0.000 Hz" 10 || finish
wait_for "_ Frequency: 0.000 Hz" 10 || finish
send "$LEFT"
wait_gone "Frequency:" 10 || finish
wait_for "FREQUENCY COUNTER" || finish
wait_for "►Measure" || finish
finish
