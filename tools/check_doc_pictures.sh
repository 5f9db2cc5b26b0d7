# The documents' pictures of the counter are what the program draws now:
# tools/make_pictures, run into a scratch folder, must give every picture it
# makes byte for byte as docs/ holds it.
# Arguments: the make_pictures program, the source directory.
set -uo pipefail
tool=$1 source_dir=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lptfreq-doc-pictures.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
"$tool" "$scratch" >"$scratch/log" 2>&1 || { echo "FAIL: $tool ended with $?"; cat "$scratch/log"; exit 1; }
failures=0
made=0
for picture in "$scratch"/*.svg; do
    [ -f "$picture" ] || continue
    made=$((made + 1))
    name=$(basename "$picture")
    cmp -s "$picture" "$source_dir/docs/$name" ||
        { echo "FAIL: docs/$name is not what tools/make_pictures draws now"; failures=$((failures + 1)); }
done
[ "$made" -gt 0 ] || { echo "FAIL: make_pictures drew nothing"; exit 1; }
[ "$failures" -eq 0 ] && echo "PASS ($made pictures)"
exit $((failures > 0))
