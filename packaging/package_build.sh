# Shared by the package and service tests: builds the Debian package as
# Debian does, with dpkg-buildpackage from debian/, in a copy of the source
# tree. Sourced; the caller has checked the tools (require_tools).

# copy_source SOURCE DESTINATION: the files of the source tree without its
# build trees: in a git checkout those git tracks or does not ignore,
# otherwise everything but build*/ and .git.
copy_source() {
    mkdir -p "$2"
    if git -C "$1" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$1" ls-files -z --cached --others --exclude-standard |
            tar -C "$1" --null --ignore-failed-read -T - -cf - 2>/dev/null
    else
        tar -C "$1" --exclude='./build*' --exclude=./.git -cf - .
    fi | tar -C "$2" -xf -
}

# build_package SOURCE FOLDER: the package of a copy of SOURCE made in
# FOLDER/lptfreq; dpkg-buildpackage leaves the .deb in FOLDER and its output
# in FOLDER.log. On failure it prints the log's end and returns 1.
build_package() {
    copy_source "$1" "$2/lptfreq" || { echo "the source tree could not be copied"; return 1; }
    if ! (cd "$2/lptfreq" && DEB_BUILD_OPTIONS=parallel=4 dpkg-buildpackage -us -uc -b) \
        >"$2.log" 2>&1 </dev/null; then
        tail -n 40 "$2.log"
        echo "dpkg-buildpackage failed in $2"
        return 1
    fi
}
