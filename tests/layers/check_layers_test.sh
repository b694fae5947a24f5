#!/usr/bin/env bash
# The layer check passes on the repository and fails on each kind of wrong include.
set -euo pipefail
source_dir=$1
check=$source_dir/tests/layers/check_layers.cmake
cmake -DSOURCE_DIR="$source_dir" -P "$check"

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fails_on() {  # FILE LINE: a tree holding only that include must be refused, naming FILE
  rm -rf "$tree"/core "$tree"/cli "$tree"/ui
  mkdir -p "$tree/$(dirname "$1")"
  printf '%s\n' "$2" >"$tree/$1"
  if out=$(cmake -DSOURCE_DIR="$tree" -P "$check" 2>&1); then
    echo "not refused: $1 with $2" >&2; exit 1
  fi
  grep -q "$1" <<<"$out" || { echo "refused without naming $1: $out" >&2; exit 1; }
}
fails_on core/numbers/a.h '#include "core/text/prefix.h"'
fails_on core/scan/a.cpp '#include "core/answers/network.h"'
fails_on core/answers/a.cpp '#include "core/scan/search.h"'
fails_on core/catalog/a.h '#include <QString>'
fails_on core/text/a.cpp '#include <clocale>'
fails_on core/circuits/a.h '#include "platform/process.h"'
fails_on core/loose.h '#include <vector>'
fails_on cli/a.cpp '#include "ui/look.h"'
fails_on ui/a.cpp '#include "cli/text.h"'
fails_on ui/atelier/a.cpp '#include "ui/classic/look.h"'
fails_on ui/classic/a.h '#include "ui/atelier/task_page.h"'
fails_on ui/common/a.h '#include "ui/classic/main_window.h"'
echo "layer check: passes here, refuses every wrong include tried"
