#!/usr/bin/env bash
# check-exports.sh <library> <version script>: the library defines exactly the dynamic
# symbols that the version script lists as global, no more and no fewer.
set -euo pipefail
library=$1
script=$2

listed=$(sed -n '/global:/,/local:/p' "$script" | grep -oE '^\s*[A-Za-z_][A-Za-z0-9_]*;' | tr -d ' ;' | sort)
exported=$(nm -D --defined-only "$library" | awk '{print $3}' | sed 's/@.*//' | sort)

echo "listed: $(wc -w <<<"$listed"), exported: $(wc -w <<<"$exported")"
if [ "$listed" != "$exported" ]; then
    diff <(echo "$listed") <(echo "$exported") || true
    echo "the library's exports differ from the version script"
    exit 1
fi
