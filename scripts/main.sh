#!/usr/bin/env bash
# Builds the module and the stand-in host, and runs the host on the sample installation.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/deps.sh"
bash "$top/scripts/build.sh" "$top/build"

run="$top/build/run"
rm -rf "$run"
cp -r "$top/Install" "$run"
cp "$top/build/Source/Quarlen.so" "$run/Module/Quarlen.so"
"$top/build/Host/yjhost" --settings "$run/Host.ini"
