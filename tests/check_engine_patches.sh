#!/usr/bin/env bash
# The engine's patches as the patch-queue tool makes them: unpacked into a work tree and written
# back, they come out byte for byte as they are (nothing in them was edited by hand), and the
# build applies them exactly or refuses: a tree a hunk would need an offset or fuzz for fails.
#   check_engine_patches.sh <cmake>
set -euo pipefail
cmake=$1
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dsc=$(compgen -G "$root/.cache/engine/qscintilla2_2.13.3+*.dsc" | head -n 1)
patches=("$root"/engine/patches/*.patch)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Round trip through the tool.
CORVANE_ENGINE_QUEUE="$work/queue" "$root/engine/patch_queue.sh" unpack >/dev/null
CORVANE_ENGINE_QUEUE="$work/queue" "$root/engine/patch_queue.sh" export "$work/exported" >/dev/null
diff -r "$root/engine/patches" "$work/exported" || fail "the patches differ from what the tool writes"
[[ $(git -C "$work/queue" rev-list --count debian-source..HEAD) -eq ${#patches[@]} ]] ||
    fail "not one commit a patch"

unpacked() {
    rm -rf "$work/tree"
    dpkg-source -x "$dsc" "$work/tree" >/dev/null 2>&1
}
apply() {
    local list
    list=$(IFS=';'; echo "${patches[*]}")
    "$cmake" -DSOURCE="$work/tree" -DPATCHES="$list" -P "$root/engine/apply_patches.cmake" \
        >"$work/said" 2>&1
}

unpacked
apply || fail "the patches do not apply to Debian's source: $(cat "$work/said")"
diff -r -q -x .git -x .pc "$work/queue" "$work/tree" >/dev/null ||
    fail "the build's tree differs from the work tree's"

# A line more at the top of a patched file: every hunk below it would land at an offset.
first_file=$(sed -n 's|^+++ b/||p' "${patches[0]}" | head -n 1)
unpacked
sed -i '1i // one line more' "$work/tree/$first_file"
! apply || fail "a patch applied at an offset"
grep -q "does not apply exactly" "$work/said" || fail "no reason given: $(cat "$work/said")"

# A changed line of a hunk's context, the first hunk's first line (the line the hunk starts at,
# since a line such as "#endif" may stand earlier in the file too): it would apply only with fuzz.
at=$(awk '/^@@/ { split($2, old, ","); print substr(old[1], 2); exit }' "${patches[0]}")
context=$(awk '/^@@/ { getline; if ($0 ~ /^ ./) print substr($0, 2); exit }' "${patches[0]}")
unpacked
[[ $(sed -n "${at}p" "$work/tree/$first_file") == "$context" ]] || fail "no context line to change"
sed -i "${at}s|\$| /* changed */|" "$work/tree/$first_file"
! apply || fail "a patch applied with fuzz"
grep -q "does not apply exactly" "$work/said" || fail "no reason given: $(cat "$work/said")"
echo "engine patches: round trip and exact application checked (${#patches[@]} patches)"
