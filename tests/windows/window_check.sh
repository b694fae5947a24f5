#!/usr/bin/env bash
# The Windows program's windows under Wine and Xvfb: the main window opens,
# "(ValA x ValB) / (ValA + ValB)" = 10k is set up with the mouse and keys as a user would,
# the run shows the results window; then the atelier opens on its own (brelune.exe
# --atelier), a value typed into it fills its table and a row chosen shows its pictures, then
# a four-part network's row chosen in its network task (the screenshot).
# Each is captured with Windows' own title bars (Wine draws them).
# Usage: window_check.sh STAGED_FOLDER SCREENSHOT_FOLDER   (WINE, WINEPREFIX from the caller)
set -euo pipefail
stage=$1 shots=$2
wine=${WINE:-/usr/lib/wine/wine64}
# The Linux tests' offscreen platform does not exist in the Windows Qt; Wine passes the
# environment on, so the Windows program would find no display plugin.
unset QT_QPA_PLATFORM QT_PLUGIN_PATH
work=$(mktemp -d "${TMPDIR:-/tmp}/brelune-window.XXXXXX")
die() { echo "window_check: $*" >&2; exit 1; }
pids=()
cleanup() {
  # Ends this prefix's Wine processes only, then the X server started here.
  "$(dirname "$wine")/wineserver" -k 2>/dev/null || true
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

wait_for() {
  local limit=$1 t=0
  shift
  until "$@" >/dev/null 2>&1; do
    sleep 0.2
    t=$((t + 1))
    [ $t -lt $((limit * 5)) ] || return 1
  done
}

display=""
for n in $(seq 120 199); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  # As wide as the Linux screenshots' screen: the atelier opens at its first size there, the
  # pictures' panes wide enough to read.
  Xvfb ":$n" -screen 0 1400x1000x24 -dpi 96 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pid=$!
  if wait_for 10 xdpyinfo -display ":$n"; then
    pids+=("$pid")
    display=":$n"
    break
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
done
[ -n "$display" ] || die "could not start Xvfb"
export DISPLAY=$display
xsetroot -solid '#3a6ea5' 2>/dev/null || true

# A Wine session left from earlier checks was started without a display and would keep
# every window off screen: end it (this prefix's only) and wait until it is gone.
"$(dirname "$wine")/wineserver" -k 2>/dev/null || true
"$(dirname "$wine")/wineserver" -w 2>/dev/null || true

# No window manager: Wine then draws the title bars and borders the Windows way.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

windows_now() {
  local ids id
  ids=$(xdotool search --name '.' 2>/dev/null) || true
  for id in $ids; do echo "  $(xdotool getwindowname "$id" 2>/dev/null || true)"; done
}
find_window() {
  local id
  id=$(timeout "$1" xdotool search --sync --onlyvisible --name "$2" 2>/dev/null | head -n 1) || true
  [ -n "$id" ] || die "no window named '$2' after $1 s; windows:
$(windows_now)
$(tail -n 5 "$work/brelune.log")"
  echo "$id"
}
# French regional settings: the results show a decimal comma. The first window of a fresh
# Wine prefix waits for Wine's font caches (about a minute on 2 cores); a start that still
# shows nothing gets a second chance.
for attempt in 1 2; do
  LC_ALL=fr_FR.UTF-8 "$wine" "$stage/brelune.exe" >"$work/brelune.log" 2>&1 &
  app=$!
  pids+=("$app")
  main=$(timeout 180 xdotool search --sync --onlyvisible --name '^Brelune \(' 2>/dev/null | head -n 1) || true
  [ -z "$main" ] || break
  echo "window_check: no main window after 180 s (attempt $attempt); windows:" >&2
  windows_now >&2
  kill "$app" 2>/dev/null || true
  "$(dirname "$wine")/wineserver" -k 2>/dev/null || true
done
# Prints W H X Y of window $1 on the screen.
geometry() {
  local info
  info=$(xwininfo -id "$1")
  echo "$(awk '/^ *Width:/ {print $NF}' <<<"$info") $(awk '/^ *Height:/ {print $NF}' <<<"$info")" \
       "$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info") $(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")"
}
shoot() {
  import -window root -crop "$1x$2+$3+$4" +repage -strip \
    -define png:exclude-chunks=date,time -define png:compression-level=9 "$5"
}

[ -n "$main" ] || die "the main window never showed"
sleep 2
read -r w h x y < <(geometry "$main")
# The client area is 328 x 187; Wine's frame is even on the sides and the bottom.
border=$(((w - 328) / 2))
top=$((h - 187 - border))
[ "$border" -ge 0 ] && [ "$top" -ge 0 ] || die "unexpected main window size ${w}x${h}"
shoot "$w" "$h" "$x" "$y" "$work/main.png"
click() { xdotool mousemove --sync $((x + border + $1)) $((y + top + $2)) click 1; sleep 0.4; }

# The operation list: open it, one step down to the product over sum, confirm.
click 200 13
xdotool key Down
sleep 0.2
xdotool key Return
sleep 0.4
# The wanted value, then the run button.
click 101 132
xdotool key ctrl+a
xdotool type --delay 60 '10k'
sleep 0.3
click 230 152

results=$(find_window 30 '^FormResultat$')
sleep 2
read -r rw rh rx ry < <(geometry "$results")
[ "$rw" -gt 100 ] && [ "$rh" -gt 100 ] || die "results window too small: ${rw}x${rh}"
shoot "$rw" "$rh" "$rx" "$ry" "$work/results.png"
kill -0 "$app" 2>/dev/null || die "brelune.exe ended early"

mkdir -p "$shots"
mv -f "$work/main.png" "$shots/windows-main-window.png"
mv -f "$work/results.png" "$shots/windows-results-window.png"
echo "window_check: main window ${w}x${h}, results window ${rw}x${rh}; screenshots in $shots"

# --- the atelier: opened on its own, a value typed, its table fills --------------------------
# Its settings start with the pair's wanted value empty: the table stays empty until typed into;
# an allowed deviation and a parts' tolerance give the pictures below it something to draw.
appdata=$("$wine" cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
settings=$(sed 's|^C:|'"$WINEPREFIX"'/drive_c|; s|\\|/|g' <<<"$appdata")/Brelune
mkdir -p "$settings"
# The network's fields (four parts, mixed shapes over E96) are for its screenshot below.
printf '%s\r\n' '[atelier]' 'task=0' 'pair\wanted=' 'pair\tolerance=1' 'pair\part_tolerance=1' \
  'network\series=E96' 'network\parts=4' 'network\exactly=true' 'network\series_shapes=false' \
  'network\parallel_shapes=false' 'network\range_a_low=100' 'network\range_a_high=100k' \
  'network\wanted=3k7' 'network\tolerance=0.5' 'network\part_tolerance=1' 'network\count=20' \
  >"$settings/atelier.ini"
LC_ALL=fr_FR.UTF-8 "$wine" "$stage/brelune.exe" --atelier >"$work/atelier.log" 2>&1 &
atelier_app=$!
pids+=("$atelier_app")
atelier=$(find_window 60 'atelier$')
sleep 3
read -r aw ah ax ay < <(geometry "$atelier")
[ "$aw" -gt 600 ] && [ "$ah" -gt 400 ] || die "atelier window too small: ${aw}x${ah}"
# A strip in the middle of the results table, under its header: one colour while it is empty,
# the many of drawn text once rows stand there.
strip_colours() {
  import -window root -crop "60x$((ah / 5))+$((ax + aw * 7 / 10))+$((ay + ah / 5))" +repage \
    -format %k info:
}
before=$(strip_colours)
[ "$before" -le 3 ] || die "the atelier's table is not empty before typing ($before colours)"
xdotool windowactivate --sync "$atelier" 2>/dev/null || xdotool windowfocus --sync "$atelier" || true
sleep 0.5
# The focus stands in the pair's wanted value.
xdotool type --delay 80 '7k5'
filled=""
for _ in $(seq 1 50); do
  sleep 0.2
  after=$(strip_colours)
  if [ "$after" -ge 8 ]; then filled=yes; break; fi
done
[ -n "$filled" ] || die "the atelier's table did not fill after typing 7k5 ($after colours); $(tail -n 5 "$work/atelier.log")"
# A row chosen with the mouse: its schematic, the chart and its yield below the table.
xdotool mousemove $((ax + aw * 7 / 10)) $((ay + ah / 5 + 12)) click 1
sleep 1.5
# A strip across the tolerance chart's bars: the many colours of a drawing, not a hint's two.
pictures=$(import -window root -crop "60x$((ah / 10))+$((ax + aw * 7 / 10))+$((ay + ah * 3 / 4))" \
  +repage -format %k info:)
[ "$pictures" -ge 4 ] || die "the atelier's pictures did not show for the chosen row ($pictures colours)"
# The screenshot: the network task (Ctrl+4), a row of four parts chosen, its schematic.
xdotool key ctrl+4
sleep 2
xdotool mousemove $((ax + aw * 7 / 10)) $((ay + ah / 5 + 12)) click 1
sleep 1.5
network=$(import -window root -crop "60x$((ah / 10))+$((ax + aw * 7 / 10))+$((ay + ah * 3 / 4))" \
  +repage -format %k info:)
[ "$network" -ge 4 ] || die "the network's pictures did not show for the chosen row ($network colours)"
shoot "$aw" "$ah" "$ax" "$ay" "$work/atelier.png"
kill -0 "$atelier_app" 2>/dev/null || die "brelune.exe --atelier ended early"
mv -f "$work/atelier.png" "$shots/windows-atelier.png"
echo "window_check: atelier ${aw}x${ah}, its table filled after typing ($before then $after colours), its pictures for a chosen row ($pictures colours), a network's ($network colours)"
