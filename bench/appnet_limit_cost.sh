#!/usr/bin/env bash
# What limiting an application costs the kernel: 1 Gbit/s of iperf3 (TCP,
# or UDP in 1400-byte datagrams with "udp") for SECONDS between two
# private network namespaces over a veth pair, the client in an
# application's scope of root's user slice, with vantrix-appnet running.
# Three rounds: the application counted only; limited above the rate
# (every packet goes through its bucket, none is dropped); limited to
# 50 MB/s (the bucket drops). Prints each round's achieved rate and the
# counter's programs' own run time as the kernel measures it
# (kernel.bpf_stats_enabled, on for the bench only).
#   sudo bench/appnet_limit_cost.sh BUILD_FOLDER [SECONDS] [udp]   (needs iperf3)
set -euo pipefail
build=${1:?build folder with src/appnet/vantrix-appnet}
seconds=${2:-10}
mode=()
[ "${3:-}" = udp ] && mode=(-u -l 1400)
counter=$(realpath "$build/src/appnet/vantrix-appnet")
[ "$(id -u)" = 0 ] || { echo "needs root (network namespaces, BPF)" >&2; exit 1; }
command -v iperf3 >/dev/null || { echo "iperf3 is not installed (apt-get install iperf3)" >&2; exit 1; }
[ -e /run/vantrix-appnet.sock ] && { echo "a counter service runs already; stop it first" >&2; exit 1; }

ns=vxlc$$ peer=vxlcpeer$$
root=$(awk '$9 == "cgroup2" {print $5; exit}' /proc/self/mountinfo)
slice=$root/user.slice/user-0.slice/vantrix-bench-$$.slice
scope=$slice/app-bench-iperf-1.scope
source "$(dirname "$0")/../scripts/netns_lab.sh"
source "$(dirname "$0")/appnet_programs.sh"
stats_before=$(sysctl -n kernel.bpf_stats_enabled)
cleanup() {
  sysctl -q -w kernel.bpf_stats_enabled="$stats_before" || true
  end_lab "$ns" "$peer"
  rmdir "$scope" "$slice" 2>/dev/null || true
}
trap cleanup EXIT
make_veth_pair "$ns" "$peer" vxlc0 vxlc1 10.244.0
mkdir -p "$scope"
ip netns exec "$peer" iperf3 -s -B 10.244.0.2 -D >/dev/null 2>&1
"$counter" &
lab_pids+=($!)
sleep 1

say() {  # one request line to the counter service, its answer printed
  python3 - "$1" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX); s.connect("/run/vantrix-appnet.sock")
s.sendall((sys.argv[1] + "\n").encode()); print(s.recv(4096).decode().strip())
PY
}
round() {  # NAME: one transfer from the scope, with its cost
  local before_t before_n after_t after_n rate
  read -r before_t before_n < <(programs)
  rate=$(sh -c 'echo $$ > "$1/cgroup.procs"; shift; exec "$@"' sh "$scope" \
    ip netns exec "$ns" iperf3 -c 10.244.0.2 -b 1G -t "$seconds" "${mode[@]}" -J |
    python3 -c 'import json, sys; r = json.load(sys.stdin)["end"]["sum_received"]; print(int(r["bytes"] / r["seconds"]))')
  read -r after_t after_n < <(programs)
  awk -v name="$1" -v rate="$rate" -v t="$((after_t - before_t))" -v n="$((after_n - before_n))" -v s="$seconds" 'BEGIN {
    printf "%-26s %8.1f MB/s  %5.0f ns a run  %7d runs a second  %.3f %% of a core\n", name, rate / 1048576, (n ? t / n : 0), n / s, t / 1e9 * 100 / s
  }'
}
sysctl -q -w kernel.bpf_stats_enabled=1
round "counted, not limited"
echo "limit above the rate: $(say "LIMIT app 1000000000 1000000000 iperf")"
round "limited at 1000 MB/s"
echo "limit below the rate: $(say "LIMIT app 52428800 52428800 iperf")"
round "limited at 50 MB/s"
