#!/usr/bin/env bash
# The counter service's own CPU while the application watchers ask it twice
# a second: 100 applications' scopes (each has sent a few datagrams to
# loopback, so each is a row), the service of BUILD asked "TOTALS" every
# 500 ms for SECONDS by one client, and the service's user and system time
# from /proc/<pid>/stat over that span (its own run time; the counting
# programs in the kernel are measured by appnet_cost.sh).
#   sudo bench/appnet_ask_cost.sh BUILD [SECONDS]
set -euo pipefail
build=$(realpath "${1:?build folder with src/appnet/vantrix-appnet}")
seconds=${2:-60}
[ "$(id -u)" = 0 ] || { echo "needs root (the counter service, cgroups)" >&2; exit 1; }
root=$(findmnt -t cgroup2 -n -o TARGET | head -n1)
[ -n "$root" ] || { echo "no cgroup v2 hierarchy" >&2; exit 1; }
slice="$root/user.slice/user-0.slice/vx-askcost-$$.slice"
service=
cleanup() {
  [ -n "$service" ] && { kill "$service" 2>/dev/null || true; wait "$service" 2>/dev/null || true; }
  for scope in "$slice"/*.scope; do rmdir "$scope" 2>/dev/null || true; done
  rmdir "$slice" 2>/dev/null || true
}
trap cleanup EXIT

"$build/src/appnet/vantrix-appnet" >/dev/null 2>&1 &
service=$!
for _ in $(seq 50); do [ -S /run/vantrix-appnet.sock ] && break; sleep 0.1; done
mkdir -p "$slice"
for i in $(seq 100); do
  scope="$slice/app-bench-org.example.App$i-1.scope"
  mkdir -p "$scope"
  (echo "$BASHPID" >"$scope/cgroup.procs"; head -c 3000 /dev/zero >/dev/udp/127.0.0.1/9) || true
done
sleep 1
cpu() { awk '{print $14 + $15}' "/proc/$service/stat"; }  # clock ticks, user + system
rows=$(python3 - <<'PY'
import socket
s = socket.socket(socket.AF_UNIX); s.connect("/run/vantrix-appnet.sock"); s.sendall(b"TOTALS\n")
data = b""
while True:
    part = s.recv(65536)
    if not part: break
    data += part
    if b"\nEND\n" in data or len(data) > 4 << 20: break
print(len(data.splitlines()))
PY
)
before=$(cpu)
python3 - "$seconds" <<'PY'
import socket, sys, time
end = time.monotonic() + float(sys.argv[1])
next_ask = time.monotonic()
while time.monotonic() < end:
    s = socket.socket(socket.AF_UNIX)
    s.connect("/run/vantrix-appnet.sock")
    s.sendall(b"TOTALS\n")
    data = b""
    while b"\nEND\n" not in data:  # as the program reads it: one question a connection
        part = s.recv(65536)
        if not part: break
        data += part
    s.close()
    next_ask += 0.5
    time.sleep(max(0, next_ask - time.monotonic()))
PY
after=$(cpu)
ticks=$(getconf CLK_TCK)
awk -v t="$((after - before))" -v hz="$ticks" -v s="$seconds" -v r="$rows" 'BEGIN {
  printf "answer lines %d; service CPU %.2f s over %d s at 2 asks a second: %.3f %% of a core\n", r, t / hz, s, t / hz * 100 / s
}'
