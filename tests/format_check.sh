#!/bin/sh
# Fails, naming them, where C++ sources of the tree differ from what
# clang-format makes of them with the project's .clang-format.
# usage: format_check.sh SOURCE_DIR [CLANG_FORMAT]
set -eu
cd "$1"
format=${2:-clang-format}
unformatted=$(find app bench engine frames input tests tools \( -name '*.cpp' -o -name '*.h' \) \
  -print | sort | while read -r file; do
    "$format" --dry-run -Werror "$file" >/dev/null 2>&1 || echo "$file"
  done)
if [ -n "$unformatted" ]; then
  echo "not formatted with clang-format (run: $format -i FILE):"
  echo "$unformatted" | sed 's/^/  /'
  exit 1
fi
echo "every C++ source formatted"
