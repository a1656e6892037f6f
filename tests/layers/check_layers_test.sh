#!/usr/bin/env bash
# The layer check passes on the sources as they are and catches each kind of
# wrong include planted in a copy of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check="$root/tools/check-layers"
"$check" "$root/src" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
planted=(
  'core/dvd/Planted.cpp|#include "windows/main/MainForm.h"|of the windows layer above it'
  'base/Planted.cpp|#include "core/dvd/Ifo.h"|of the core layer above it'
  'terminal/Planted.cpp|#include "windows/common/Dialogs.h"|its neighbour'
  'windows/main/Planted.cpp|#include "terminal/RipCommand.h"|its neighbour'
  'core/conversion/Planted.h|#include <QWidget>|widget header <QWidget>'
  'terminal/Planted.cpp|#include <QtWidgets/QLabel>|widget header <QtWidgets/QLabel>'
  'misc/Planted.cpp|#include <QString>|lies in no layer'
  'windows/tasks/Planted.cpp|#include "windows/main/MainForm.h"|of the main window that wires it'
)
for entry in "${planted[@]}"; do
  IFS='|' read -r file line said <<<"$entry"
  rm -rf "$work/src"
  cp -r "$root/src" "$work/src"
  mkdir -p "$(dirname "$work/src/$file")"
  printf '%s\n' "$line" >"$work/src/$file"
  if output=$("$check" "$work/src" 2>&1); then
    echo "not caught: $line in $file" >&2
    exit 1
  fi
  if ! grep -qF "$said" <<<"$output"; then
    echo "caught, but not said as '$said': $output" >&2
    exit 1
  fi
done
echo "every planted include was caught"
