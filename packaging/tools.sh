# Shared by the packaging tests: require_tools TOOL=PACKAGE... checks that
# each tool is on the PATH. Where one is missing the test is skipped (status
# 77, which CTest reports as skipped), except under CI, which must run it.
require_tools() {
    local missing=()
    for pair in "$@"; do
        command -v "${pair%%=*}" >/dev/null 2>&1 || missing+=("${pair%%=*} (Debian: ${pair#*=})")
    done
    [ "${#missing[@]}" -eq 0 ] && return 0
    echo "missing: ${missing[*]}"
    [ "${CI:-}" = "true" ] && exit 1
    exit 77
}
