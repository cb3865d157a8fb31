#!/usr/bin/env bash
# Brings the translation catalogues up to date with the sources: every text that passes tr(),
# QCoreApplication::translate() or QT_TRANSLATE_NOOP() in the window code and the engine, and every
# text of the forms. New texts arrive unfinished, texts gone from the sources are dropped; then
# translate the unfinished ones (Qt Linguist, or any editor) and build.
#   tools/update-translations.sh [FOLDER]   writes FOLDER/vireo_<lang>.ts (default: translations/)
# LUPDATE names the lupdate to use; otherwise Qt 5's or Qt 6's, whichever is installed.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
into="${1:-$here/translations}"
languages=(ru de fr)
# The command-line tools print their lines in English only, so their own folders are not scanned.
sources=(app settings steps dialogs engine forms)

lupdate="${LUPDATE:-}"
if [ -z "$lupdate" ]; then
    for candidate in /usr/lib/qt5/bin/lupdate /usr/lib/qt6/bin/lupdate "$(command -v lupdate || true)"; do
        if [ -n "$candidate" ] && [ -x "$candidate" ]; then lupdate="$candidate"; break; fi
    done
fi
if [ -z "$lupdate" ]; then
    echo "lupdate not found: install qttools5-dev-tools (or qt6-l10n-tools), or set LUPDATE" >&2
    exit 1
fi

mkdir -p "$into"
cd "$here"
for language in "${languages[@]}"; do
    # No source locations: a catalogue then changes only when a text does, which keeps merges calm.
    # Qt 5's lupdate does not know digit separators (1'000) and says so; nothing is lost by them.
    "$lupdate" -silent -no-obsolete -locations none -source-language en -target-language "$language" \
        "${sources[@]}" -ts "$into/vireo_$language.ts" \
        2> >(grep -v "Unterminated C++ character" >&2)
done
