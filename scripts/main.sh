#!/usr/bin/env bash
# Builds the module and the stand-in host, and runs the host on the sample installation.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/deps.sh"
bash "$top/scripts/build.sh" "$top/build"

run="$top/build/run"
rm -rf "$run"
cp -r "$top/Install" "$run"
mkdir -p "$run/Module"
cp "$top/build/Source/Quarlen.so" "$run/Module/Quarlen.so"

# The stand-in market server on a free loopback port; its demo trader's password is no secret.
# Started without --control: no client may throw fault switches, relay pushes or ask for bulk.
export YJ_MARKET_PASSWORD=demo-password
"$top/build/MarketSim/yjmarket" 127.0.0.1:0 "$top/MarketSim/Data" > "$run/market.log" 2>&1 &
market=$!
trap 'kill -TERM "$market" 2>/dev/null || true; wait "$market" 2>/dev/null || true' EXIT
for _ in $(seq 100); do grep -q '^listening on ' "$run/market.log" && break; sleep 0.1; done
address=$(sed -n '1s/^listening on //p' "$run/market.log")
[ -n "$address" ] || { cat "$run/market.log" >&2; exit 1; }

# With a display the main window shows on it until it is closed (or for YJ_RUN_SECONDS); without
# one the host runs for two seconds (or YJ_RUN_SECONDS), so the market's answers to the start-up
# have come, and writes the main window to a picture.
if [ -n "${DISPLAY:-}" ]; then
  view=(--show)
  [ -z "${YJ_RUN_SECONDS:-}" ] || view+=(--run-seconds "$YJ_RUN_SECONDS")
else
  view=(--run-seconds "${YJ_RUN_SECONDS:-2}" --snapshot "$run/MainWindow.png")
fi
# The module keeps its local stores in the current folder: the run folder.
cd "$run"
YJ_PASSWORD=demo-password "$top/build/Host/yjhost" --settings "$run/Host.ini" --market "$address" "${view[@]}"
