#!/usr/bin/env bash
# Installs into a scratch prefix and checks the installed programs find the installed series.
set -euo pipefail
build="$1"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/usr" >/dev/null
test -x "$tmp/usr/bin/brelune-cli"
test -f "$tmp/usr/share/brelune/liste/E12.lst"
test ! -e "$tmp/usr/bin/liste"
series=$("$tmp/usr/bin/brelune-cli" series)
echo "$series"
grep -qx "E12.lst" <<<"$series"
"$tmp/usr/bin/brelune-cli" --separator . candidates E12.lst | head -n 2 | tr '\n' ' ' | grep -qx "1 1.2 "
if [ -e "$build/bin/brelune" ]; then test -x "$tmp/usr/bin/brelune"; fi
test -f "$tmp/usr/share/applications/fr.brelune.Brelune.desktop"
test -f "$tmp/usr/share/applications/fr.brelune.Brelune.Atelier.desktop"
test -f "$tmp/usr/share/metainfo/fr.brelune.Brelune.metainfo.xml"
test -f "$tmp/usr/share/icons/hicolor/32x32/apps/fr.brelune.Brelune.png"
test -f "$tmp/usr/share/icons/hicolor/scalable/apps/fr.brelune.Brelune.svg"
echo "installed layout ok"
