#!/bin/bash
# The window's English is complete: lupdate, run over the sources as the build's
# update_window_translation runs it, finds in translations/batchjpeg_en.ts every text it
# reads, each finished and no longer Chinese, and nothing else.
# check_window_translation.sh TS LUPDATE LUPDATE_ARGUMENT...
set -euo pipefail
ts=$1
lupdate=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cp "$ts" "$scratch/check.ts"
"$lupdate" "$@" -ts "$scratch/check.ts" >/dev/null 2>&1 || fail "lupdate failed"
unfinished=$(grep -B2 'type="unfinished"' "$scratch/check.ts" | grep '<source>' || true)
[ -z "$unfinished" ] || fail "texts of the sources without a finished translation: $unfinished"
cmp -s "$ts" "$scratch/check.ts" ||
  fail "$ts is not what lupdate makes of the sources (a text gone or moved): $(diff "$ts" "$scratch/check.ts")"
chinese=$(grep -P '<translation>.*[\x{3000}-\x{303F}\x{4E00}-\x{9FFF}\x{FF00}-\x{FFEF}]' "$ts" || true)
[ -z "$chinese" ] || fail "translations still in Chinese: $chinese"
empty=$(grep -B1 '<translation></translation>' "$ts" | grep '<source>' || true)
[ -z "$empty" ] || fail "empty translations: $empty"
echo "every text of the window has its English"
