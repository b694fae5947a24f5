#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root and runs the installed CLI there.
set -euo pipefail
build="$1"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" >/dev/null)
deb=$(ls "$tmp"/out/*.deb)
dpkg-deb --field "$deb" Package Version Depends
dpkg-deb --field "$deb" Depends | grep -q "libqt6widgets6"
dpkg-deb --field "$deb" Depends | grep -q "qt6-qpa-plugins"
dpkg -x "$deb" "$tmp/root"
"$tmp/root/usr/bin/brelune-cli" series | grep -qx "E192.lst"
"$tmp/root/usr/bin/brelune-cli" --separator . search 10k --operation parallel --tolerance 1 \
  --a E12.lst --b E12.lst --format tsv | head -n 3
echo "package ok"
