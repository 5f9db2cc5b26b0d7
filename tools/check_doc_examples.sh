# The fixed-seed examples of the documents are what the program gives now:
# every block between "<!-- example NAME -->" and "<!-- end of example -->"
# in README.md, HACKING.md and docs/*.md must be the block tools/doc_examples
# prints under that name, and each of its examples must be in a document.
# With --update the documents' blocks are replaced by the tool's instead.
# Arguments: the doc_examples program, the source directory, optionally --update.
set -uo pipefail
tool=$1 source_dir=$2 mode=${3:-check}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lptfreq-doc-examples.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$tool" >"$scratch/examples" || { echo "FAIL: $tool ended with $?"; exit 1; }
# Each example into its own file, the markers left out.
mkdir "$scratch/made"
awk -v out="$scratch/made" '
    /^<!-- example [a-z0-9-]+ -->$/ { name = $3; next }
    /^<!-- end of example -->$/ { name = ""; next }
    name != "" { print > (out "/" name) }' "$scratch/examples"

# The documents' blocks, each block by its name and document.
documents=()
for document in "$source_dir"/README.md "$source_dir"/HACKING.md "$source_dir"/docs/*.md; do
    [ -f "$document" ] && documents+=("$document")
done
used=" "
for document in "${documents[@]}"; do
    for name in $(sed -n 's/^<!-- example \([a-z0-9-]*\) -->$/\1/p' "$document"); do
        used+="$name "
        if [ ! -f "$scratch/made/$name" ]; then
            fail "${document#"$source_dir"/} holds an example \"$name\" that tools/doc_examples does not make"
            continue
        fi
        awk -v name="$name" '
            $0 == "<!-- example " name " -->" { inside = 1; next }
            inside && /^<!-- end of example -->$/ { exit }
            inside { print }' "$document" >"$scratch/shown"
        if ! cmp -s "$scratch/shown" "$scratch/made/$name"; then
            if [ "$mode" = --update ]; then
                awk -v name="$name" -v made="$scratch/made/$name" '
                    $0 == "<!-- example " name " -->" { print; while ((getline line < made) > 0) print line; skip = 1; next }
                    skip && /^<!-- end of example -->$/ { skip = 0 }
                    !skip { print }' "$document" >"$scratch/updated" && cat "$scratch/updated" >"$document"
                echo "updated \"$name\" in ${document#"$source_dir"/}"
            else
                fail "the example \"$name\" in ${document#"$source_dir"/} is not what the program gives now:"
                diff "$scratch/shown" "$scratch/made/$name"
            fi
        fi
    done
done
for made in "$scratch"/made/*; do
    name=$(basename "$made")
    [[ "$used" == *" $name "* ]] || fail "no document shows the example \"$name\""
done
[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
