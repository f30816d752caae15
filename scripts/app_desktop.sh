# Sourced by the screenshot scripts of applications (from the project's
# root, with $build set): checks for root and cgroup v2, starts a private X
# desktop (Xvfb, icewm) and the counter service of $build, and gives two
# applications, org.example.Browser ("Web Browser") and org.example.Backup
# ("Backup"), desktop entries and icons of their own. Senders go in scopes
# below $slice, their processes in pids; everything goes at exit.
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
"$build/src/appnet/vantrix-appnet" >/dev/null 2>&1 &
pids+=($!)

# Desktop entries name the applications.
mkdir -p "$XDG_DATA_HOME/applications"
entry() {
  printf '[Desktop Entry]\nType=Application\nName=%s\nExec=true\nIcon=%s\n' "$2" "$3" >"$XDG_DATA_HOME/applications/$1.desktop"
}
# Icons of their own (the machine may have no icon theme).
mkdir -p "$XDG_DATA_HOME/icons/hicolor/48x48/apps"
icon() {
  convert -size 48x48 xc:none -fill "$2" -draw 'roundrectangle 4,4 43,43 9,9' -fill white \
    -draw "$3" "$XDG_DATA_HOME/icons/hicolor/48x48/apps/$1.png"
}
icon vx-shots-browser '#2f6fd0' 'circle 24,24 24,12'
icon vx-shots-backup '#2e9d5b' 'rectangle 14,20 34,30'
entry org.example.Browser "Web Browser" vx-shots-browser
entry org.example.Backup "Backup" vx-shots-backup
