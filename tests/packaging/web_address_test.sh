#!/usr/bin/env bash
# The web address is a build setting: the link's header and the AppStream metadata carry the
# address given, and an address that could break out of either is refused.
set -euo pipefail
src="$1"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
address="https://www.example.org/brelune/?page=1"
cmake -S "$src" -B "$tmp/ok" -G Ninja -DBRELUNE_WEB_ADDRESS="$address" >/dev/null
grep -qxF "#define BRELUNE_WEB_ADDRESS \"$address\"" "$tmp/ok/generated/ui/common/web_address.h"
grep -qF "<url type=\"homepage\">$address</url>" "$tmp/ok/generated/fr.brelune.Brelune.metainfo.xml"
for bad in 'https://x.example/");' 'https://x.example/<a>' 'javascript:alert(1)' 'file:///etc/passwd' \
           'https://x.example/ a' 'https://x.example/&x'; do
  if cmake -S "$src" -B "$tmp/bad" -G Ninja -DBRELUNE_WEB_ADDRESS="$bad" >/dev/null 2>&1; then
    echo "accepted: $bad"; exit 1
  fi
  rm -rf "$tmp/bad"
done
echo "web address setting ok"
