#!/usr/bin/env bash
# The docs that copy what the code holds, read against the code: the
# forgiven X errors in docs/x11.md against the table in error_table.cpp, and
# the QUADMIRROR_ variables of the manual page's ENVIRONMENT and of
# docs/x11.md's Environment table against those src/ reads with getenv.
# Usage: tests/docs_test.sh SOURCE-DIR
set -euo pipefail
export LC_ALL=C
root=$(cd "$1" && pwd)
table=$root/src/platform/x11/connection/error_table.cpp
x11doc=$root/docs/x11.md
manpage=$root/docs/quadmirror.1

failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Prints what only one side has; an empty side fails too, so that a
# reader which stopped matching the text cannot pass by finding nothing.
compare() {
  local what=$1 code_name=$2 code=$3 doc_name=$4 doc=$5
  [ -n "$code" ] || fail "$what: nothing read from $code_name"
  [ -n "$doc" ] || fail "$what: nothing read from $doc_name"
  local only_code only_doc
  only_code=$(comm -23 <(echo "$code") <(echo "$doc"))
  only_doc=$(comm -13 <(echo "$code") <(echo "$doc"))
  [ -z "$only_code" ] || fail "$what in $code_name but not in $doc_name:"$'\n'"$only_code"
  [ -z "$only_doc" ] || fail "$what in $doc_name but not in $code_name:"$'\n'"$only_doc"
}

# The table's rows as "request error", X_ and k dropped as the doc names
# them.  The array is read as one line, so a row wrapped anywhere counts.
code_errors=$(awk '/kForgiven\[\] = \{/ { on = 1; next } on && /^};/ { exit } on' "$table" |
  sed 's://.*::' | tr '\n' ' ' |
  grep -oE '\{ *(Core|Shm|Composite|Damage|Render)\( *X_[A-Za-z]+ *\) *, *k?[A-Za-z]+' |
  sed -E 's/^\{ *[A-Za-z]+\( *X_([A-Za-z]+) *\) *, *k?([A-Za-z]+)$/\1 \2/' | sort || true)
# The doc's rows under "## X errors": | `Request` | `Error` | why |
doc_errors=$(awk '/^## / { on = ($0 == "## X errors") } on' "$x11doc" |
  sed -nE 's/^\| *`([A-Za-z]+)` *\| *`([A-Za-z]+)` *\|.*/\1 \2/p' | sort || true)
compare "forgiven X error" "src/platform/x11/connection/error_table.cpp" "$code_errors" "docs/x11.md" "$doc_errors"

code_vars=$(grep -rhoE 'getenv\("QUADMIRROR_[A-Z0-9_]+"\)' "$root/src" |
  sed -E 's/.*"(.*)".*/\1/' | sort -u || true)
# Each variable of the manual page is a .TP paragraph headed ".B NAME".
man_vars=$(awk '/^\.SH / { on = ($0 == ".SH ENVIRONMENT") } on' "$manpage" |
  awk 'prev == ".TP" && $1 == ".B" && $2 ~ /^QUADMIRROR_/ { print $2 } { prev = $0 }' |
  sort || true)
compare "environment variable" "src/ (getenv)" "$code_vars" "docs/quadmirror.1" "$man_vars"
x11_vars=$(awk '/^## / { on = ($0 == "## Environment") } on' "$x11doc" |
  sed -nE 's/^\| *`(QUADMIRROR_[A-Z0-9_]+)` *\|.*/\1/p' | sort || true)
compare "environment variable" "src/ (getenv)" "$code_vars" "docs/x11.md" "$x11_vars"

[ $failed -eq 0 ] && echo "docs match the code: $(echo "$code_errors" | wc -l) forgiven errors," \
  "$(echo "$code_vars" | wc -l) variables"
exit $failed
