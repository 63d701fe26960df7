#!/bin/bash
# The command line's English is complete: every Chinese text its sources mark (xgettext
# reads them as the build's update_cli_translation does) has a translation in po/en.po,
# none fuzzy, none left in Chinese, and the catalogue holds no text the sources dropped.
# check_cli_translation.sh EN_PO XGETTEXT XGETTEXT_ARGUMENT... -- SOURCE...
set -euo pipefail
po=$1
xgettext=$2
shift 2
arguments=()
while [ "$1" != "--" ]; do arguments+=("$1"); shift; done
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$xgettext" "${arguments[@]}" --output="$scratch/sources.pot" "$@"
# Every text of the sources, translated and not fuzzy (msgcmp counts neither as there).
msgcmp "$po" "$scratch/sources.pot" ||
  fail "texts of the sources without a finished translation in $po (see above)"
# Nothing kept for a text the sources no longer have.
msgcmp "$scratch/sources.pot" "$po" --use-untranslated ||
  fail "$po translates texts the sources no longer have (see above)"
fuzzy=$(msgattrib --only-fuzzy --no-obsolete "$po")
[ -z "$fuzzy" ] || fail "fuzzy translations in $po: $fuzzy"
# A translation still in Chinese: msginit copies the message ids of an English catalogue.
chinese=$(msgattrib --no-obsolete --no-wrap "$po" | grep -P '^msgstr.*[\x{3000}-\x{303F}\x{4E00}-\x{9FFF}\x{FF00}-\x{FFEF}]' || true)
[ -z "$chinese" ] || fail "translations still in Chinese in $po: $chinese"
echo "every text of the command line has its English"
