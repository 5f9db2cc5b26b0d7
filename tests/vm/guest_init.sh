#!/bin/busybox sh
# The emulated PC's first process: a minimal system (proc, sysfs, devices, a
# writable /tmp and /run/lock), an unprivileged user for the sudo checks, then a shell on
# the serial console, which the host drives through tmux.
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs tmpfs /tmp
mkdir -p /run && mount -t tmpfs tmpfs /run && mkdir -m 1777 /run/lock
echo "user:x:1000:1000::/tmp:/bin/sh" >>/etc/passwd
echo "user:x:1000:" >>/etc/group
export PATH=/bin HOME=/tmp LANG=C.UTF-8 LC_ALL=C.UTF-8 PS1='vm# '
# The serial line's far end is a tmux pane of 80x25.
stty -F /dev/ttyS0 rows 25 cols 80
echo "guest-is-up" >/dev/ttyS0
exec setsid sh -c 'exec sh -i </dev/ttyS0 >/dev/ttyS0 2>&1'
