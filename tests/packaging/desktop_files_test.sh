#!/usr/bin/env bash
# The launcher and the AppStream metadata pass their validators.
set -euo pipefail
src="$1"
desktop-file-validate "$src/packaging/fr.brelune.Brelune.desktop"
appstreamcli validate --no-net --pedantic "$src/packaging/fr.brelune.Brelune.metainfo.xml"
