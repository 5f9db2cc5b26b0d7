# Two counters on one PC would both program timer channel 2 and read wrong
# without a word: while one runs (here on the second virtual console), a
# second stops before touching any port, naming the first one's process id,
# with status 2. Once the first is killed (SIGKILL: the kernel drops its
# lock), a counter starts again.
source "$(dirname "$0")/lib.sh"

vm_boot -parallel null

guest 'LPTFREQ_BOARD=ports lptfreq 10000000 </dev/tty2 >/dev/tty2 2>&1 & echo $! >/tmp/first.pid'
expect_guest_status 0 "starting the first counter"
# The first one holds the lock once its main screen is up; give it time.
guest 'sleep 3; cat /tmp/first.pid | sed "s/^/first=/"'
first=$(guest_value first)
[ -n "$first" ] || fail "no process id of the first counter"

guest LPTFREQ_BOARD=ports lptfreq 10000000
expect_guest_status 2 "a second counter" 30
# The console wraps the message at 80 columns.
grep -qF "in use by another lptfreq (process $first)" <<<"$(screen_text | tr -d '\n')" ||
    fail "the second counter does not name the first one ($first): $(screen_text)"

guest "kill -9 $first; sleep 1"
expect_guest_status 0 "killing the first counter"
guest LPTFREQ_BOARD=ports lptfreq 10000000
wait_for "►Frequency range" 30 || finish
for _ in 1 2 3 4 5 6 7 8 9; do send "$DOWN"; done
wait_for "►End" || finish
send "$RIGHT"
expect_guest_status 0 "a counter after the first was killed"
finish
