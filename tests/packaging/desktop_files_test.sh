#!/usr/bin/env bash
# The launcher and the AppStream metadata pass their validators.
set -euo pipefail
src="$1"
build="$2"
desktop-file-validate "$src/packaging/fr.brelune.Brelune.desktop"
appstreamcli validate --no-net --pedantic "$build/generated/fr.brelune.Brelune.metainfo.xml"
