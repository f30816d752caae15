#!/usr/bin/env bash
# A screenshot of the Applications window with two real applications'
# traffic: the counter service (vantrix-appnet, started here as root
# makes it) counts a python3 web server and a python3 client downloading from it over
# loopback, each in an application scope of its own (as a desktop's
# launcher would make them, here in a test slice of user 0's own slice,
# where systemd would put it: only /user.slice/user-N.slice says whose). Vantrix
# opens View > Traffic by Application... and the window is saved. Then
# Vantrix is closed (its usage history books what the counter counted) and
# started again, and the Usage window's Applications tab is saved too, the
# downloader chosen with a daily allowance.
#   sudo scripts/applications_screenshot.sh [BUILD] [OUT.png] [USAGE_OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
out=${2:-docs/applications.png}
usage_out=${3:-docs/usage-applications.png}
mkdir -p "$(dirname "$out")" "$(dirname "$usage_out")"
root=$(awk '$0 ~ / - cgroup2 / {print $5; exit}' /proc/self/mountinfo)
[ -n "$root" ] || { echo "no cgroup v2 hierarchy" >&2; exit 1; }

work=$(mktemp -d)
slice="$root/user.slice/user-0.slice/vantrix-shot-$$.slice"
user="$slice"
pids=()
source scripts/x_desktop.sh
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  kill "${x_desktop_pids[@]}" 2>/dev/null || true
  sleep 0.5
  rmdir "$user"/*/ "$user" 2>/dev/null || true
  # The user slices too, where nothing else is in them (this script made them).
  rmdir "$root/user.slice/user-0.slice" "$root/user.slice" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$build/src/appnet/vantrix-appnet" &
pids+=($!)

# Their desktop entries give the names shown.
mkdir -p "$work/data/applications"
printf '[Desktop Entry]\nType=Application\nName=Python web server\nExec=python3\n' \
  >"$work/data/applications/org.example.WebServer.desktop"
printf '[Desktop Entry]\nType=Application\nName=Paced downloader\nExec=python3\n' \
  >"$work/data/applications/org.example.Downloader.desktop"

# Runs a command in a new application scope.
in_scope() {
  local scope="$user/$1"; shift
  mkdir -p "$scope"
  bash -c 'echo $$ > "$0/cgroup.procs" && exec "$@"' "$scope" "$@" &
  pids+=($!)
}
mkdir -p "$user" "$work/site"
head -c 20000000 /dev/urandom >"$work/site/file.bin"
in_scope app-gnome-org.example.WebServer-1.scope python3 -m http.server 18765 --bind 127.0.0.1 --directory "$work/site"
sleep 1
# A client that reads about 2 MB a second through a small receive buffer,
# so that the flow is steady rather than in bursts of a large window.
cat >"$work/paced.py" <<'PY'
import socket, time
while True:
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 65536)
    s.connect(("127.0.0.1", 18765))
    s.sendall(b"GET /file.bin HTTP/1.0\r\n\r\n")
    while s.recv(65536):
        time.sleep(0.03)
    s.close()
PY
in_scope app-gnome-org.example.Downloader-2.scope python3 "$work/paced.py"

start_x_desktop "$work"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
start_vantrix() {
  "$build/src/shell/vantrix" >/dev/null 2>&1 &
  vantrix=$!
  pids+=($vantrix)
  win=$(wait_for_window Vantrix)
  sleep "$1"
}
start_vantrix 1
press_keys "$win" alt+v
sleep 0.5
xdotool key b
apps=$(wait_for_window Applications)
sleep 2  # its first answer: it widens itself for its names
width=$(xdotool getwindowgeometry --shell "$apps" | sed -n 's/^WIDTH=//p')
xdotool windowsize "$apps" "${width:-640}" 300
sleep 2
# Both rows opened onto their processes.
xdotool key --window "$apps" Home Right Down Down Right
sleep 2
save_frame "$apps" "$out"
echo "saved $out"

# Closed, Vantrix writes what each application used; started again, it
# shows the day so far per application.
kill "$vantrix"
wait "$vantrix" 2>/dev/null || true
# The downloader gets a daily allowance of 20 MB.
history=$(find "$XDG_CONFIG_HOME" -name '*.usage.sqlite' | head -n1)
sqlite3 "$history" "UPDATE applications SET allowance_daily = 1, allowance_gb = 0.02
  WHERE key = 'app:org.example.Downloader'"
start_vantrix 2
press_keys "$win" ctrl+u
usage=$(wait_for_window Usage)
sleep 1
xdotool key --window "$usage" alt+p
sleep 1
# The downloader's row chosen: its allowance below the list.
xdotool key --window "$usage" Tab Tab Home
sleep 1
save_frame "$usage" "$usage_out"
echo "saved $usage_out"
