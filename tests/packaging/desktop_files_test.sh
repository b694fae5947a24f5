#!/usr/bin/env bash
# The launchers and the AppStream metadata pass their validators.
set -euo pipefail
src="$1"
build="$2"
desktop-file-validate "$src/packaging/fr.brelune.Brelune.desktop"
desktop-file-validate "$src/packaging/fr.brelune.Brelune.Atelier.desktop"
# The atelier's launcher opens the atelier.
grep -qx 'Exec=brelune --atelier' "$src/packaging/fr.brelune.Brelune.Atelier.desktop"
appstreamcli validate --no-net --pedantic "$build/generated/fr.brelune.Brelune.metainfo.xml"
