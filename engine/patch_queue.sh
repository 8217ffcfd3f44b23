#!/usr/bin/env bash
# The engine's patches as a git work tree, one commit a patch, the way Debian's patch-queue tools
# keep a package's patches:
#
#   engine/patch_queue.sh unpack   Debian's source unpacked into the work tree, its own patches
#                                  applied, as the commit tagged "debian-source"; then each of
#                                  engine/patches/ as a commit of its own
#   engine/patch_queue.sh export [FOLDER]
#                                  every commit after "debian-source" written back to
#                                  engine/patches/ (or FOLDER) with git format-patch, the old
#                                  files replaced
#
# In between, edit the engine with git as usual: commit --amend the last patch, rebase -i to
# change an earlier one, commit a new one. A commit's message is its patch's header (DEP-3: the
# subject and the description, then "Forwarded: not-needed"); the why of each change belongs in
# comments in the code, where it survives an export.
#
# The work tree is .cache/engine-queue, or $CORVANE_ENGINE_QUEUE. The source package comes from
# scripts/fetch_engine.sh.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
root=$PWD
queue=$root/.cache/engine-queue
if [[ -n ${CORVANE_ENGINE_QUEUE:-} ]]; then
    queue=$CORVANE_ENGINE_QUEUE
    [[ $queue == /* ]] || queue=$caller/$queue
fi
patches=$root/engine/patches

usage() {
    sed -n '2,19s/^# \{0,1\}//p' "$0" >&2
    exit 2
}

unpack() {
    if [[ -e $queue ]]; then
        echo "$queue exists: export what you want to keep, then remove it" >&2
        exit 1
    fi
    local dsc
    dsc=$(compgen -G ".cache/engine/qscintilla2_2.13.3+*.dsc" | head -n 1) || {
        echo "No engine source in .cache/engine: run scripts/fetch_engine.sh first" >&2
        exit 1
    }
    local said
    said=$(dpkg-source -x "$dsc" "$queue" 2>&1) || {
        echo "$said" >&2
        exit 1
    }
    cd "$queue"
    git init -q -b queue
    # Commits need a name; the patches keep their own authors.
    git config user.name >/dev/null || git config user.name "Corvane developers"
    git config user.email >/dev/null || git config user.email "corvane@localhost"
    # quilt's own record of Debian's patches is not part of the source.
    echo /.pc/ >>.git/info/exclude
    git add -A
    git commit -q -m "Debian's $(basename "$dsc" .dsc)"
    git tag debian-source
    if compgen -G "$patches/*.patch" >/dev/null; then
        git am -q --keep "$patches"/*.patch
    fi
    echo "$queue: $(git rev-list --count debian-source..HEAD) patch(es) on Debian's source"
}

export_patches() {
    local out=${1:-$patches}
    [[ $out == /* ]] || out=$caller/$out
    if [[ ! -d $queue/.git ]]; then
        echo "No work tree at $queue: unpack first" >&2
        exit 1
    fi
    if [[ -n $(git -C "$queue" status --porcelain) ]]; then
        echo "$queue has uncommitted changes: commit them first" >&2
        exit 1
    fi
    mkdir -p "$out"
    rm -f "$out"/*.patch
    # The same bytes from the same commits, whatever the user's git settings: no commit ids, no
    # version signature, subjects as written.
    git -C "$queue" -c diff.noprefix=false -c diff.mnemonicPrefix=false -c diff.algorithm=myers \
        -c core.abbrev=7 format-patch -q --keep-subject --no-signature --zero-commit \
        --output-directory "$(realpath "$out")" debian-source..HEAD
    ls "$out"
}

case "${1:-}" in
unpack) unpack ;;
export) export_patches "${2:-}" ;;
*) usage ;;
esac
