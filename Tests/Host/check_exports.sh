#!/usr/bin/env bash
# The module exports exactly InitModule and InterfaceVersion of its own symbols.
set -euo pipefail
lib=$1
symbols=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort)
expected=$'InitModule\nInterfaceVersion'
if [[ "$symbols" != "$expected" ]]; then
  echo "unexpected exports of $lib:"
  echo "$symbols"
  exit 1
fi
echo "exports: $(echo $symbols)"
