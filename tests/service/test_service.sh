# The Debian package's service on a real Debian 12 with systemd as PID 1:
# the package is built with dpkg-buildpackage, a guest is booted in QEMU
# (TCG, two CPUs, LPT1 from -parallel null) from a cached debootstrap image
# with the host's cloud kernel, and inside it guest_checks.sh installs the
# package with dpkg -i and checks the service as an admin would, in named
# steps, across a reboot. The guest's writes go to a snapshot: the cached
# image stays as it was built.
#
# Arguments: the source directory, the build directory (the guest's console
# and the steps' report are left in its tests/service folder).
# Skipped (77) where the tools, root (for debootstrap), the kernel or the
# Debian mirror are missing; under CI only a missing mirror skips.
set -uo pipefail
SERVICE_TEST_DIR=$(cd "$(dirname "$0")" && pwd)
source "$SERVICE_TEST_DIR/../../packaging/tools.sh"
source "$SERVICE_TEST_DIR/../../packaging/package_build.sh"
source "$SERVICE_TEST_DIR/guest_root.sh"

source_dir=${1:?usage: test_service.sh SOURCE-DIRECTORY BUILD-DIRECTORY}
build_dir=${2:?usage: test_service.sh SOURCE-DIRECTORY BUILD-DIRECTORY}
# Both boots, the 50 stops and the rest take about two minutes under TCG.
GUEST_TIMEOUT=${LPTFREQ_SERVICE_TEST_TIMEOUT:-900}

require_tools qemu-system-x86_64=qemu-system-x86 debootstrap=debootstrap mkfs.ext4=e2fsprogs flock=util-linux \
    dpkg-buildpackage=dpkg-dev dh=debhelper cmake=cmake ninja=ninja-build
skip() {
    echo "SKIP: $*"
    exit 77
}
[ "$(id -u)" = 0 ] || skip "debootstrap needs root"
kernel=$(ls /boot/vmlinuz-*-cloud-amd64 2>/dev/null | sort -V | tail -n 1)
[ -n "$kernel" ] && [ -r "$kernel" ] || skip "no readable /boot/vmlinuz-*-cloud-amd64 (Debian: linux-image-cloud-amd64)"
initrd=/boot/initrd.img-${kernel#/boot/vmlinuz-}
[ -r "$initrd" ] || skip "no readable $initrd"

reports=$build_dir/tests/service
mkdir -p "$reports"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lptfreq-service.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

started=$SECONDS
# The guest's root: built once (a few minutes, from the mirror), then kept.
if ! image=$(guest_image); then
    # debootstrap fails this way where the mirror cannot be reached.
    if grep -qE "Failed getting release file|Couldn't download|Temporary failure resolving" \
        "$(guest_cache_folder)"/build.*/debootstrap.log 2>/dev/null || ! getent hosts "$(guest_mirror | sed -E 's|^[a-z]+://([^/:]+).*|\1|')" >/dev/null; then
        skip "the Debian mirror $(guest_mirror) cannot be reached"
    fi
    echo "FAIL: the guest's root could not be built"
    exit 1
fi
echo "guest image: $image ($((SECONDS - started)) s)"

build_package "$source_dir" "$scratch/package" || { echo "FAIL: the package could not be built"; exit 1; }
echo "package built ($((SECONDS - started)) s)"

# The checks and the package, as a tar archive on the guest's second disk.
mkdir -p "$scratch/checks"
cp "$SERVICE_TEST_DIR/guest_checks.sh" "$scratch/checks/"
cp "$scratch"/package/lptfreq_*.deb "$scratch/checks/"
tar -C "$scratch/checks" -cf "$scratch/checks.tar" . || { echo "FAIL: no archive of the checks"; exit 1; }

console=$reports/console.log
steps=$reports/steps.log
: >"$console"
: >"$steps"
# A guest reboot restarts the machine within this QEMU (the snapshot's writes
# stay); the guest's poweroff at the end ends QEMU. The guest has no udev, so
# no device unit ever appears: the serial getty systemd makes for the console
# would wait for its device until the device timeout (90 s), and with it
# multi-user.target and the checks, at each boot. The console needs no login.
timeout "$GUEST_TIMEOUT" qemu-system-x86_64 -machine pc -accel tcg -smp 2 -m 1024 -no-user-config -nodefaults \
    -display none -monitor none -serial "file:$console" -serial "file:$steps" -parallel null -nic none \
    -vga none -kernel "$kernel" -initrd "$initrd" \
    -append "root=/dev/vda rw console=ttyS0 systemd.show_status=false systemd.getty_auto=0" \
    -drive "file=$image,format=raw,if=virtio,snapshot=on" \
    -drive "file=$scratch/checks.tar,format=raw,if=virtio,readonly=on" </dev/null
status=$?
echo "the guest ran $((SECONDS - started)) s in all"

tr -d '\r' <"$steps" | grep -E '^(step |checks-)'
failures=0
[ "$status" = 0 ] || { echo "FAIL: QEMU ended with status $status (124: the guest did not finish in $GUEST_TIMEOUT s)"; failures=1; }
if grep -q ': FAIL' "$steps"; then
    echo "FAIL: $(grep -c ': FAIL' "$steps") steps failed: $(tr -d '\r' <"$steps" | sed -n 's/^step \([^:]*\): FAIL.*/\1/p' | tr '\n' ' ')"
    failures=1
fi
grep -q '^checks-done' "$steps" || { echo "FAIL: the checks did not get to their end"; failures=1; }
if [ "$failures" != 0 ]; then
    echo "--- the end of the guest's console ($console):"
    tr -d '\r' <"$console" | tail -n 30
    exit 1
fi
echo PASS
