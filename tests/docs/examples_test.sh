#!/usr/bin/env bash
# The documents' examples draw clean pages: every folder under examples/docs/ is checked with the
# page lint (no message, no warning), rendered, and its `command` file (the commands the
# documents show) run as written; the documents show the files as they are; the diagram of the
# measures still renders; the bundled page checks clean too. Usage: examples_test.sh PLOVA_EXE SOURCE_DIR
set -euo pipefail
exe=$1 src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$src/scripts/docs-include" --check || fail "a document does not show its example files as they are"

out=$("$exe" check --lint --example) || fail "the bundled page: plova check exits with $?"
[ -z "$out" ] || fail "the bundled page: plova check --lint says"$'\n'"$out"

for dir in "$src"/examples/docs/*/ "$src"/docs/diagram/; do
  name=$(basename "$dir")
  [ -f "$dir/slots" ] || fail "$name has no slots file"
  read -r -a slots <"$dir/slots"
  copy="$work/$name"
  cp -r "$dir" "$copy"
  cd "$copy"
  lint=--lint
  [ "$dir" = "$src/docs/diagram/" ] && lint= # the diagram draws its measures over the graph
  out=$("$exe" check $lint "${slots[@]}") || fail "$name: plova check exits with $?"
  [ -z "$out" ] || fail "$name: plova check $lint says"$'\n'"$out"
  "$exe" render "${slots[@]}" -o page.png -o page.pdf -o page.svg -o page.wmf >"$work/err" 2>&1 ||
    fail "$name: plova render: $(cat "$work/err")"
  for f in page.png page.pdf page.svg page.wmf; do [ -s "$f" ] || fail "$name: no $f"; done
  if [ -f command ]; then
    rm -f page.*
    (plova() { "$exe" "$@"; }; source ./command) >"$work/out" 2>&1 ||
      fail "$name: its command failed: $(cat "$work/out")"
    [ ! -s "$work/out" ] || fail "$name: its command says: $(cat "$work/out")"
  fi
  cd "$work"
  echo "ok: $name"
done
