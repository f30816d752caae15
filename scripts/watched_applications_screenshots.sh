#!/usr/bin/env bash
# The screenshots of watched applications and of the notice of a new one,
# as a desktop shows them: a private X desktop (Xvfb, icewm) with a
# notification daemon (dunst) on a private session bus, the counter service
# of BUILD, and three applications' scopes that send to loopback.
#   sudo scripts/watched_applications_screenshots.sh BUILD OUT_FOLDER
# Saves OUT/application-watchers.png (two applications' watchers above an
# interface's) and OUT/new-application-notice.png (the whole screen with
# the notice). Needs root (the counter service, cgroups) and about 80 s:
# the notice comes with the usage history's write, once a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:?build folder}")
out=$(realpath -m "${2:?output folder}")
mkdir -p "$out"
[ "$(id -u)" = 0 ] || { echo "needs root (the counter service, cgroups)" >&2; exit 1; }
cgroups=$(findmnt -t cgroup2 -n -o TARGET | head -n1)
[ -n "$cgroups" ] || { echo "no cgroup v2 hierarchy" >&2; exit 1; }

work=$(mktemp -d)
source scripts/x_desktop.sh
slice="$cgroups/user.slice/user-0.slice/vx-shots-$$.slice"
pids=()
cleanup() {
  kill "${pids[@]}" 2>/dev/null || true
  wait "${pids[@]}" 2>/dev/null || true
  kill "${x_desktop_pids[@]}" 2>/dev/null || true
  for scope in "$slice"/*.scope; do rmdir "$scope" 2>/dev/null || true; done
  rmdir "$slice" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_x_desktop "$work"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" HOME="$work"
# A session bus that starts nothing of its own, and the daemon on it.
cat >"$work/bus.conf" <<'EOF'
<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>
EOF
dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=3 3>"$work/bus" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/bus" ] && break; sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
dunst >/dev/null 2>&1 &
pids+=($!)

"$build/src/appnet/vantrix-appnet" >/dev/null 2>&1 &
pids+=($!)

# Desktop entries name the applications.
mkdir -p "$XDG_DATA_HOME/applications"
entry() {
  printf '[Desktop Entry]\nType=Application\nName=%s\nExec=true\nIcon=%s\n' "$2" "$3" >"$XDG_DATA_HOME/applications/$1.desktop"
}
entry org.example.Browser "Web Browser" web-browser
entry org.example.Backup "Backup" drive-harddisk
entry org.example.Chat "Chat" internet-chat
# An application: a scope that sends BYTES to loopback every 100 ms.
sender() {
  mkdir -p "$slice/app-shots-$1-1.scope"
  (
    echo "$BASHPID" >"$slice/app-shots-$1-1.scope/cgroup.procs"
    while :; do
      for _ in $(seq "$2"); do head -c 50000 /dev/zero >/dev/udp/127.0.0.1/9 2>/dev/null || true; done
      sleep 0.$((RANDOM % 3 + 1))
    done
  ) &
  pids+=($!)
}
sender org.example.Browser 4
sender org.example.Backup 2

settings="$XDG_CONFIG_HOME/Vantrix/Vantrix/vantrix.ini"
mkdir -p "$(dirname "$settings")"
{
  printf '[Twnd_vx_Main]\nPos=200,60\nState=0\nStyle=3\nLayoutReadOnly=0\n\n'
  printf '[Twnd_vx_Main\\acPersistent]\nChecked=1\n\n'
  printf '[Twnd_vx_Main\\acNewApplications]\nChecked=1\n\n'
  printf '[Settings]\nUnits=1\nPeriod=1\nlo=1\n\n'
  printf '[WatchedApplications]\nCount=2\n1=app:org.example.Browser\n2=app:org.example.Backup\n'
} >"$settings"

# The first run starts the usage history with the two applications.
"$build/src/shell/vantrix" >/dev/null 2>&1 &
app=$!
wait_for_window Vantrix >/dev/null
sleep 4
kill "$app"
wait "$app" || true

"$build/src/shell/vantrix" >/dev/null 2>&1 &
app=$!
pids+=($app)
win=$(wait_for_window Vantrix)
sleep 1
sender org.example.Chat 1  # new: told at the history's next write
sleep 8
save_frame "$win" "$out/application-watchers.png"
echo "saved $out/application-watchers.png"
for _ in $(seq 90); do
  [ -n "$(xdotool search --onlyvisible --class Dunst 2>/dev/null | head -n1)" ] && break
  sleep 1
done
sleep 1
import -window root "$out/new-application-notice.png"
echo "saved $out/new-application-notice.png"
