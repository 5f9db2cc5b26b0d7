# The test guest's root: Debian 12 (bookworm) minbase with systemd as PID 1
# and what the package and the checks need, from apt's Debian mirror, as a
# raw ext4 image. Built once and kept in a cache folder under a name made of
# everything it is built from (the suite, the mirror, the package list and
# the files added to it), so that a change of any makes a new one. Sourced
# by test_service.sh.

GUEST_SUITE=bookworm
GUEST_KEYRING=/usr/share/keyrings/debian-archive-keyring.gpg
# systemd as PID 1; what lptfreq links (libncursesw6, libcap-ng0, zlib1g);
# logrotate; procps and util-linux's chrt and runuser for the checks; passwd
# for useradd; gzip for the rotated logs.
GUEST_PACKAGES=(systemd systemd-sysv logrotate libncursesw6 libcap-ng0 zlib1g procps passwd gzip)
GUEST_IMAGE_SIZE=1536M

# guest_mirror: the Debian mirror apt uses here, from its sources.
guest_mirror() {
    local uri
    uri=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
        awk '/^URIs:/ { uri = $2 } /^Suites:/ && / bookworm( |$)/ && uri ~ /debian\/?$/ { print uri; exit }')
    [ -n "$uri" ] || uri=$(grep -hE '^deb +[^ ]+ +bookworm +' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
        2>/dev/null | awk '{ print $2; exit }')
    echo "${uri:-http://deb.debian.org/debian}"
}

# guest_cache_folder: where the images are kept.
guest_cache_folder() {
    echo "${LPTFREQ_TEST_CACHE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/lptfreq-test}"
}

# guest_image_name MIRROR: the image's name for these inputs.
guest_image_name() {
    local key
    key=$({
        echo "$GUEST_SUITE $1 $GUEST_IMAGE_SIZE ${GUEST_PACKAGES[*]}"
        cat "$SERVICE_TEST_DIR/guest_root.sh" "$SERVICE_TEST_DIR/guest_runner.sh" \
            "$SERVICE_TEST_DIR/lptfreq-checks.service"
    } | sha256sum | cut -c1-16)
    echo "debian-$GUEST_SUITE-$key.img"
}

# guest_image: prints the cached image's path, building it first where it
# is missing; a second test waits for the first's build (flock). Returns 1
# with the reason printed where it cannot be built.
guest_image() {
    local mirror cache image
    mirror=$(guest_mirror)
    cache=$(guest_cache_folder)
    mkdir -p "$cache" || { echo "cannot make the cache folder $cache" >&2; return 1; }
    image="$cache/$(guest_image_name "$mirror")"
    (
        flock 9
        # Each use marks the image as used; one left unused for a day (built
        # from other inputs) is removed when a new one is built.
        [ -f "$image" ] && touch "$image" && exit 0
        find "$cache" -maxdepth 1 -name 'debian-*.img' -mmin +1440 -delete
        guest_build_image "$mirror" "$image" >&2
    ) 9>"$cache/.lock" || return 1
    echo "$image"
}

# guest_build_image MIRROR IMAGE: debootstrap, the runner of the checks, the
# image; made beside IMAGE and renamed, so a half-made one is never taken.
guest_build_image() {
    local mirror=$1 image=$2 work
    work=$(mktemp -d "$(dirname "$image")/build.XXXXXX")
    echo "building the guest's root from $mirror (once; kept as $image)"
    local packages
    packages=$(IFS=,; echo "${GUEST_PACKAGES[*]}")
    # The archive's signature checked against Debian's keyring: without the
    # keyring debootstrap would take the packages unchecked.
    if ! debootstrap --variant=minbase --keyring="$GUEST_KEYRING" --include="$packages" "$GUEST_SUITE" "$work/root" "$mirror" \
        >"$work/debootstrap.log" 2>&1; then
        tail -n 20 "$work/debootstrap.log"
        echo "debootstrap failed"
        rm -rf "$work"
        return 1
    fi
    local root=$work/root
    echo lptfreq-test >"$root/etc/hostname"
    printf '/dev/vda / ext4 rw,errors=remount-ro 0 1\n' >"$root/etc/fstab"
    # A fresh machine id on each boot of the image's copy.
    : >"$root/etc/machine-id"
    install -m 0755 "$SERVICE_TEST_DIR/guest_runner.sh" "$root/usr/local/sbin/lptfreq-checks"
    install -m 0644 "$SERVICE_TEST_DIR/lptfreq-checks.service" "$root/etc/systemd/system/"
    ln -s /etc/systemd/system/lptfreq-checks.service "$root/etc/systemd/system/multi-user.target.wants/"
    # The journal kept across the reboot the checks make.
    mkdir -p "$root/var/log/journal"
    rm -rf "$root"/var/cache/apt/archives/*.deb "$root"/var/lib/apt/lists/*
    if ! mkfs.ext4 -q -F -L root -d "$root" "$work/image" "$GUEST_IMAGE_SIZE"; then
        rm -rf "$work"
        echo "mkfs.ext4 failed"
        return 1
    fi
    mv "$work/image" "$image"
    rm -rf "$work"
}
