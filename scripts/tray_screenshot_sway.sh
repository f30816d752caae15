#!/usr/bin/env bash
# A screenshot of the tray readout in swaybar's tray (StatusNotifierItem,
# a black bar that names no tray colour), on sway's headless backend. sway
# refuses root, so the desktop runs as USER (made beforehand, e.g.
# `useradd -m vxlook`); traffic goes to 127.0.0.1 only.
#   scripts/tray_screenshot_sway.sh BINARY USER OUT.png
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "$1") user=$2 out=$(realpath -m "$3")
mkdir -p "$(dirname "$out")"
work=$(mktemp -d)
chown "$user" "$work"
cleanup() {
  pkill -u "$user" -f "$bin" 2>/dev/null || true
  pkill -u "$user" sway 2>/dev/null || true
  pkill -u "$user" dbus-daemon 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/sway.conf" <<'CONF'
output HEADLESS-1 resolution 1280x800
bar {
  position top
  tray_output *
  status_command while :; do date +%H:%M; sleep 60; done
}
CONF
cat >"$work/desktop.sh" <<SCRIPT
set -eu
export XDG_RUNTIME_DIR=\$(mktemp -d)
export XDG_CONFIG_HOME=\$(mktemp -d)
export WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman
export DBUS_SESSION_BUS_ADDRESS=\$(dbus-daemon --session --fork --print-address=1)
sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
for _ in \$(seq 50); do ls "\$XDG_RUNTIME_DIR"/wayland-* >/dev/null 2>&1 && break; sleep 0.1; done
export WAYLAND_DISPLAY=\$(basename "\$(ls "\$XDG_RUNTIME_DIR"/wayland-? | head -n1)")
sleep 1
mkdir -p "\$XDG_CONFIG_HOME/Vantrix/Vantrix"
printf '[Settings]\nUnits=0\nPeriod=1\nTrayReadout=lo\n' >"\$XDG_CONFIG_HOME/Vantrix/Vantrix/vantrix.ini"
QT_QPA_PLATFORM=wayland ASAN_OPTIONS=detect_leaks=0 "$bin" >"$work/vantrix.log" 2>&1 &
(for _ in \$(seq 100); do head -c 300000 /dev/zero >/dev/udp/127.0.0.1/9 2>/dev/null || true; sleep 0.1; done) &
sleep 8
grim "$work/screen.png"
SCRIPT
su "$user" -s /bin/bash -c "bash $work/desktop.sh"
# swaybar sits at the top: its right end holds the tray and the clock.
convert "$work/screen.png" -gravity northeast -crop 90x26+0+0 +repage -filter point -scale 600% "$out"
echo "saved $out"
