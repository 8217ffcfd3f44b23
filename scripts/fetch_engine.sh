#!/usr/bin/env bash
# Downloads Debian's source package of the editor engine, QScintilla 2.13.3, into .cache/engine/
# (once: a later run finds it there). It asks Debian's own mirrors through a private sources list
# and state folder, so the machine's apt configuration stays as it is. When exactly that version
# cannot be had, it says so, leaves the folder empty and fails: building against the system's
# unpatched library instead is a choice to state (-DCORVANE_SYSTEM_ENGINE=ON).
set -euo pipefail
cd "$(dirname "$0")/.."

version=2.13.3
cache=.cache/engine
if compgen -G "$cache/qscintilla2_${version}+*.dsc" >/dev/null; then
    exit 0
fi

apt_dir=$(mktemp -d)
trap 'rm -rf "$apt_dir"' EXIT
mkdir -p "$apt_dir"/{state/lists/partial,cache/archives/partial,parts} "$cache"
# The system's own sources, as source sources: deb822 files and one-line lists alike.
for list in /etc/apt/sources.list.d/*.sources; do
    [[ -e $list ]] && sed 's/^Types: deb$/Types: deb-src/' "$list" >"$apt_dir/parts/$(basename "$list")"
done
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -e $list ]] && sed -n 's/^deb /deb-src /p' "$list" >"$apt_dir/parts/$(basename "$list").list"
done
options=(-o "Dir::State=$apt_dir/state" -o "Dir::Cache=$apt_dir/cache"
         -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/parts"
         -o APT::Sandbox::User="$(id -un)")

unavailable() {
    echo "QScintilla $version source is not available ($1). To build against the system's" \
         "unpatched library, far slower on long lines: cmake -S . -B build -DCORVANE_SYSTEM_ENGINE=ON" >&2
    rm -f "$cache"/qscintilla2_*
    exit 1
}
apt-get "${options[@]}" -q update >"$apt_dir/update.log" 2>&1 || unavailable "apt-get update failed"
(cd "$cache" && apt-get "${options[@]}" -q source --download-only qscintilla2) \
    >"$apt_dir/source.log" 2>&1 || unavailable "apt-get source failed"
dsc=$(compgen -G "$cache/qscintilla2_*.dsc" | head -n 1) || unavailable "no .dsc"
found=$(sed -n 's/^Version: //p' "$dsc")
[[ $found == "$version+"* ]] || unavailable "Debian has $found"
echo "Downloaded QScintilla $found source into $cache"
