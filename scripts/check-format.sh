#!/usr/bin/env bash
# Fails when a C or C++ file in the repository differs from what the repository's .clang-format
# makes of it, and prints the command that mends those files. Checks the files git knows,
# changed ones included, so a fresh clone and a working tree are judged alike.
set -uo pipefail
cd "$(dirname "$0")/.."

formatter=${CLANG_FORMAT:-clang-format}
if ! command -v "$formatter" >/dev/null 2>&1; then
  echo "check-format: $formatter is not installed (scripts/setup.sh installs it)" >&2
  exit 1
fi

unformatted=()
while IFS= read -r -d '' file; do
  [ -f "$file" ] || continue
  "$formatter" --style=file "$file" | cmp -s - "$file" || unformatted+=("$file")
done < <(git ls-files -z --cached --others --exclude-standard -- '*.c' '*.cpp' '*.h')

if [ ${#unformatted[@]} -gt 0 ]; then
  echo "check-format: ${#unformatted[@]} file(s) differ from .clang-format:" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  echo "Mend them with: $formatter -i ${unformatted[*]}" >&2
  exit 1
fi
echo "check-format: every C and C++ file follows .clang-format"
