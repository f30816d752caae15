#!/usr/bin/env bash
# The screenshot of watched applications as a desktop shows them: a private
# X desktop (Xvfb, icewm), the counter service of BUILD, and two
# applications' scopes that send to loopback.
#   sudo scripts/watched_applications_screenshots.sh BUILD OUT_FOLDER
# Saves OUT/application-watchers.png (two applications' watchers above an
# interface's). Needs root (the counter service, cgroups). (The notice of a
# new application, as dunst shows it, is saved by its test:
# VX_SAVE_PNG=FOLDER build/tests/appnet/vx_notification_tests.)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:?build folder}")
out=$(realpath -m "${2:?output folder}")
mkdir -p "$out"
source scripts/app_desktop.sh

# An application: a scope that sends BURSTS of 50 KB to loopback every
# 100 to 300 ms.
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
  printf '[Twnd_vx_Main]\nPos=200,20\nSize=500,740\nState=0\nStyle=3\nLayoutReadOnly=0\n\n'
  printf '[Twnd_vx_Main\\acPersistent]\nChecked=1\n\n'
  printf '[Settings]\nUnits=1\nPeriod=1\nlo=1\n\n'
  printf '[WatchedApplications]\nCount=2\n1=app:org.example.Browser\n2=app:org.example.Backup\n'
} >"$settings"

"$build/src/shell/vantrix" >/dev/null 2>&1 &
app=$!
pids+=($app)
win=$(wait_for_window Vantrix)
sleep 8
save_frame "$win" "$out/application-watchers.png"
echo "saved $out/application-watchers.png"
