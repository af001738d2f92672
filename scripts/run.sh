#!/usr/bin/env bash
# Starts Lumora(Telvik) or, with mardun, Lumora(Mardun) from the build folder.
set -euo pipefail
build=$1; edition=$2
case "$edition" in
  telvik) exe=$build/apps/lumora-telvik ;;
  mardun) exe=$build/apps/lumora-mardun ;;
  *) echo "EDITION is telvik or mardun" >&2; exit 2 ;;
esac
if [ ! -x "$exe" ]; then
  echo "$exe does not exist: build it first (make build)." >&2
  exit 1
fi
exec "$exe" "${@:3}"
