#!/usr/bin/env bash
# Open a file of one 5 MB line, press End, and look at the screen: the caret must be drawn just
# after the line's last glyph. The caret blinks, so it is found as what differs between two
# pictures of the window; the picture without it shows the glyphs.
source "$(dirname "$0")/lib.sh"
start_corvane "$1"
xdotool windowsize "$corvane_window" 900 600
settle
{
    head -c 5000000 < <(yes 'quick brown fox jumps' | tr '\n' ' ')
    printf 'END'
} >"$work/long.txt"

keys alt+f o b
settle 1
keys ctrl+a
type_text "$work/long.txt"
keys Return
settle 2
keys Return # File Opened
keys End
settle 1

# The share of dark pixels in a region of a picture: dark_share <picture> <geometry>.
dark_share() {
    convert "$1" -crop "$2" +repage -colorspace gray -threshold 50% -negate -format '%[fx:mean]' info:
}

caret=""
for attempt in $(seq 12); do
    import -window "$corvane_window" "$work/a.png"
    sleep 0.27
    import -window "$corvane_window" "$work/b.png"
    differing=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)
    if [[ $differing != 0 ]]; then
        caret=$(convert "$work/a.png" "$work/b.png" -compose difference -composite \
            -threshold 10% -trim -format '%w %h %X %Y' info:)
        break
    fi
done
screenshot "${2:-/dev/null}"
keys alt+f x
expect_clean_exit
[[ -n $caret ]] || fail "the caret was never drawn"

read -r w h x y <<<"${caret//+/}"
((w <= 3 && h >= 10)) || fail "what blinks is not a caret: ${w}x$h at $x,$y"
# The picture without the caret: the one less dark where the caret is.
with=$work/a.png
without=$work/b.png
if awk -v a="$(dark_share "$work/a.png" "${w}x$h+$x+$y")" \
    -v b="$(dark_share "$work/b.png" "${w}x$h+$x+$y")" 'BEGIN { exit !(a < b) }'; then
    with=$work/b.png
    without=$work/a.png
fi
left=$(dark_share "$without" "6x$h+$((x - 6))+$y")
right=$(dark_share "$without" "3x$h+$((x + w))+$y")
[[ $left != 0 ]] || fail "no glyph just before the caret at $x"
[[ $right == 0 ]] || fail "a glyph after the caret at $x (dark share $right)"
echo "PASS"
