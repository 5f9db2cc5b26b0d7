# Shared helpers of the emulated-PC tests: the built program runs with direct
# port access on QEMU's PC model (its 8254, port 0x61, parallel ports and
# SeaBIOS's BIOS data area), booted from a small initramfs under TCG with
# the serial console in a private tmux pane of 80x25. Each test script
# sources this file with the build directory as its first argument.
#
# Tests skip (status 77) when the machine cannot run them: no qemu, no
# kernel image, no busybox.
set -u

VM_BUILD=${1:?usage: test script BUILD-DIRECTORY}
VM_SKIP=77
VM_SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
VM_PROMPT='vm#'

# The end-to-end tests' tmux server, screen reading, waits and verdict; the
# emulated PC's console is their "counter" pane.
source "$VM_SOURCE_DIR/../e2e/lib.sh" "$VM_BUILD/lptfreq"
VM_DIR=$E2E_DIR

skip() {
    echo "SKIP: $*"
    exit "$VM_SKIP"
}

vm_kernel() { ls /boot/vmlinuz-*-cloud-amd64 2>/dev/null | sort -V | tail -n 1; }

vm_require() {
    command -v qemu-system-x86_64 >/dev/null || skip "qemu-system-x86_64 is not installed (Debian: qemu-system-x86)"
    [ -n "$(vm_kernel)" ] || skip "no kernel image /boot/vmlinuz-*-cloud-amd64 (Debian: linux-image-cloud-amd64)"
    [ -r "$(vm_kernel)" ] || skip "the kernel image $(vm_kernel) is not readable"
    [ -x /bin/busybox ] || skip "no /bin/busybox (Debian: busybox-static)"
    command -v tmux >/dev/null || skip "tmux is not installed"
}

# Copies an executable with the shared libraries ldd names into the tree.
# The guest has no loader cache, so a 32-bit library from the multilib
# folder (/lib32) goes where the 32-bit loader looks by itself.
vm_copy_with_libraries() {
    local root=$1 program=$2 library
    cp "$program" "$root/bin/"
    for library in $(ldd "$program" | grep -oE '/[^ ]+'); do
        mkdir -p "$root$(dirname "$library")"
        cp -L "$library" "$root$library"
        case $library in
            /lib32/* | /usr/lib32/*)
                mkdir -p "$root/lib/i386-linux-gnu"
                cp -L "$library" "$root/lib/i386-linux-gnu/"
                ;;
        esac
    done
}

# The terminfo entry of the pane's terminal type, where the host keeps it.
vm_copy_terminfo() {
    local root=$1 type=$2 directory
    for directory in /etc/terminfo /lib/terminfo /usr/share/terminfo; do
        if [ -f "$directory/${type:0:1}/$type" ]; then
            mkdir -p "$root/usr/share/terminfo/${type:0:1}"
            cp "$directory/${type:0:1}/$type" "$root/usr/share/terminfo/${type:0:1}/"
            return 0
        fi
    done
    fail "no terminfo entry for $type"
}

# vm_build_initramfs TERM: busybox, the program, the probe, the guest's init.
vm_build_initramfs() {
    local root="$VM_DIR/root"
    mkdir -p "$root"/{bin,etc,proc,sys,dev,tmp}
    cp /bin/busybox "$root/bin/busybox"
    cp "$VM_SOURCE_DIR/guest_init.sh" "$root/init"
    cp "$VM_SOURCE_DIR/watch_realtime.sh" "$root/bin/watch_realtime"
    chmod +x "$root/init" "$root/bin/watch_realtime"
    echo "root:x:0:0::/tmp:/bin/sh" >"$root/etc/passwd"
    echo "root:x:0:" >"$root/etc/group"
    # A test's own guest-side scripts (VM_GUEST_SCRIPTS), on the guest's PATH.
    local script
    for script in ${VM_GUEST_SCRIPTS:-}; do install -m 755 "$script" "$root/bin/"; done
    vm_copy_with_libraries "$root" "$VM_BUILD/lptfreq"
    vm_copy_with_libraries "$root" "$VM_BUILD/tests/vm_probe"
    vm_copy_terminfo "$root" "$1"
    # The UTF-8 character set: the program draws its frames in box glyphs then.
    mkdir -p "$root/usr/lib/locale"
    cp -r /usr/lib/locale/C.utf8 "$root/usr/lib/locale/" 2>/dev/null || fail "no C.utf8 locale on this machine"
    (cd "$root" && find . | /bin/busybox cpio -o -H newc 2>/dev/null | gzip -1) >"$VM_DIR/initramfs.gz"
}

# vm_boot QEMU-PARALLEL-OPTIONS...: boots the emulated PC in the tmux pane
# of the session E2E_SESSION and waits for the guest's shell. One CPU, or
# VM_CPUS.
vm_boot() {
    vm_require
    local pane_term
    pane_term=$(tmux_ -u new-session -d -x 80 -y 25 -s probe 'sleep 30' \; show -gv default-terminal)
    tmux_ kill-session -t probe >/dev/null 2>&1
    vm_build_initramfs "$pane_term"
    cat >"$VM_DIR/boot.sh" <<SCRIPT
exec qemu-system-x86_64 -machine pc -accel tcg -m 256 -smp ${VM_CPUS:-1} -no-reboot \
    -display none -monitor none -chardev stdio,id=console,signal=off -serial chardev:console \
    -kernel "$(vm_kernel)" -initrd "$VM_DIR/initramfs.gz" \
    -append "console=ttyS0 quiet loglevel=0 panic=-1 TERM=$pane_term" $*
SCRIPT
    tmux_ -u new-session -d -x 80 -y 25 -s "$E2E_SESSION" "bash --norc --noprofile $VM_DIR/boot.sh; sleep 600"
    wait_for "$VM_PROMPT" 60 || { fail "the emulated PC did not boot"; finish; }
}

vm_shutdown() { stop_server; }

# guest COMMAND: types a command line into the guest's shell after clearing
# the screen; when it ends, the guest prints "status-N=STATUS", N counting
# the commands, so that no earlier status is taken for this one's. The
# marker is typed split ("status-N""=") so that the echoed command line,
# wrapped at 80 columns, never shows it.
VM_STEP=0
guest() {
    VM_STEP=$((VM_STEP + 1))
    send "clear; $*; echo status-$VM_STEP\"\"=\$?" Enter
}

# guest_value MARKER [SECONDS]: the value the guest printed as MARKER=VALUE.
guest_value() {
    local marker=$1
    wait_for_match "^$marker=" "${2:-20}" >&2 || return 1
    screen_text | sed -n "s/^$marker=//p" | tail -n 1
}

# guest_status [SECONDS]: the status of the last command given to guest.
guest_status() { guest_value "status-$VM_STEP" "${1:-20}"; }

# expect_guest_status STATUS WHAT [SECONDS]
expect_guest_status() {
    local status
    status=$(guest_status "${3:-20}")
    [ "$status" = "$1" ] || fail "$2 ended with status '$status', expected $1"
}

