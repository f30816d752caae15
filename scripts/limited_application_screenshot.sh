#!/usr/bin/env bash
# The screenshot of a limited application's watcher: a private X desktop
# (Xvfb, icewm), the counter service of BUILD, and two applications'
# scopes that send to loopback as fast as they can; Vantrix keeps the
# backup's limit (2 MB/s up) in its settings and sets it once it sees the
# backup running, so that its graph steps down to the limit while the
# browser beside it runs free.
#   sudo scripts/limited_application_screenshot.sh BUILD OUT_FOLDER
# Saves OUT/limited-application.png, OUT/limited-application-row.png (the
# Applications window with the limited row) and OUT/limit-dialog.png (its
# Limit... dialog). Needs root (the counter service, cgroups).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:?build folder}")
out=$(realpath -m "${2:?output folder}")
mkdir -p "$out"
source scripts/app_desktop.sh

# An application: a scope that sends 60 KB datagrams to loopback, PER of
# them every 100 ms.
sender() {
  mkdir -p "$slice/app-shots-$1-1.scope"
  (
    echo "$BASHPID" >"$slice/app-shots-$1-1.scope/cgroup.procs"
    exec python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
data, per, at = b"x" * 60000, int(sys.argv[1]), time.monotonic()
while True:
    for _ in range(per):
        try: s.sendto(data, ("127.0.0.1", 9))
        except OSError: pass
    at += 0.1
    time.sleep(max(0, at - time.monotonic()))' "$2"
  ) &
  pids+=($!)
}
sender org.example.Browser 8    # 4.8 MB/s
sender org.example.Backup 10    # 6 MB/s, limited to 2 MB/s

settings="$XDG_CONFIG_HOME/Vantrix/Vantrix/vantrix.ini"
mkdir -p "$(dirname "$settings")"
{
  printf '[Twnd_vx_Main]\nPos=200,20\nSize=500,560\nState=0\nStyle=3\nLayoutReadOnly=0\n\n'
  printf '[Twnd_vx_Main\\acPersistent]\nChecked=1\n\n'
  printf '[Settings]\nUnits=0\nPeriod=0\n\n'
  printf '[WatchedApplications]\nCount=2\n1=app:org.example.Browser\n2=app:org.example.Backup\n\n'
  printf '[ApplicationLimits]\nCount=1\n1=0 2097152 app:org.example.Backup\n'
} >"$settings"

"$build/src/shell/vantrix" >/dev/null 2>&1 &
app=$!
pids+=($app)
win=$(wait_for_window Vantrix)
sleep 40
save_frame "$win" "$out/limited-application.png"
echo "saved $out/limited-application.png"
press_keys "$win" alt+v
sleep 0.5
xdotool key b
apps=$(wait_for_window Applications)
sleep 3
# The backup's row (sorted by name) selected.
xdotool mousemove --window "$apps" 80 44 click 1
sleep 0.5
xdotool key --window "$apps" Home
sleep 1
save_frame "$apps" "$out/limited-application-row.png"
echo "saved $out/limited-application-row.png"
# Its context menu from the keyboard, then Limit...
xdotool key --window "$apps" Menu
sleep 0.7
xdotool key l
dialog=$(wait_for_window "Limit Backup")
sleep 1
save_frame "$dialog" "$out/limit-dialog.png"
echo "saved $out/limit-dialog.png"
