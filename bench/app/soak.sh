#!/usr/bin/env bash
# A long run of the release program against the simulator's lively demo site under Xvfb, sampling
# its resident memory once a minute, to tell a slow leak from the allocator's warm-up.
#
#   bench/app/soak.sh [minutes] [out folder]     run (default 120 minutes into build-soak/soak)
#   bench/app/soak.sh --summary [out folder]     growth after the first ten minutes, in MiB/h
#
# Run as root (the simulator's ports are the protocol's) from a machine with Xvfb and xdotool
# (scripts/deps installs them).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${DORVANE_BUILD_DIR:-build-soak}

summary() {
    # Least-squares slope of VmRSS over the samples after minute ten, and first/last of them.
    awk -F, 'NR > 1 && $1 >= 600 { n++; x = $1 / 3600; y = $2 / 1024; sx += x; sy += y;
                                   sxx += x * x; sxy += x * y; if (n == 1) first = y; last = y; t = $1 }
             END { if (n < 2) { print "fewer than two samples after minute ten"; exit 1 }
                   slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
                   printf "samples after minute ten: %d, up to minute %.0f\n", n, t / 60;
                   printf "VmRSS %.1f -> %.1f MiB, slope %.3f MiB/h (goal < 1)\n", first, last, slope }' \
        "$1/rss.csv"
}

if [ "${1:-}" = "--summary" ]; then
    summary "${2:-$build/soak}"
    exit
fi
minutes=${1:-120}
out=${2:-$build/soak}
address=127.0.0.201

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORVANE_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target dorvane dorvane-sim
rm -rf "$out"
mkdir -p -m 0700 "$out/data/Velmora/Dorvane" "$out/runtime"
export XDG_DATA_HOME="$out/data" XDG_RUNTIME_DIR="$out/runtime"
# The login dialog opens with the demo user and the simulator's address; the password is typed.
empty='%%###---NO_INFO_HERE---###%%'
printf '%s\r\n' user1 "$empty" "$address" "$empty" "$empty" local "$empty" \
    > "$out/data/Velmora/Dorvane/loginInfo.ini"
printf 'CallRecDir: %s\r\n' "$out/RecordedCalls" > "$out/data/Velmora/Dorvane/config.ini"

display=:$((90 + RANDOM % 100))
# -noreset: a server that resets as its last client leaves refuses one connecting meanwhile.
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset >"$out/xvfb.log" 2>&1 &
pids=($!)
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null || true' EXIT
export DISPLAY=$display
unset QT_QPA_PLATFORM  # a real X display, not the test runs' offscreen one
"$build/tools/sim/dorvane-sim" --address "$address" --users 5 --extensions 60 --call-queues 3 \
    --demo-life >"$out/sim.log" 2>&1 &
pids+=($!)
until grep -q "busy-lamp server" "$out/sim.log"; do sleep 0.2; done
"$build/pc_clients/dorvane/presentation/app/dorvane" >"$out/dorvane.log" 2>&1 &
program=$!
pids+=("$program")
login=$(xdotool search --sync --onlyvisible --pid "$program" | head -1)
xdotool windowfocus --sync "$login"
sleep 1
xdotool key --clearmodifiers Tab type --delay 30 pass1
xdotool key Return

echo "seconds,vmrss_kib" >"$out/rss.csv"
start=$SECONDS
while [ $((SECONDS - start)) -le $((minutes * 60)) ]; do
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$program/status")
    echo "$((SECONDS - start)),$rss" >>"$out/rss.csv"
    sleep 60
done
summary "$out"
