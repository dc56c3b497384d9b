#!/usr/bin/env bash
# Builds and starts a program: scripts/start.sh [paukmat|PaukQuiz|PaukPult] [lesson file]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="${PAUK_BUILD_DIR:-$top/build}"
program=paukmat
case "${1:-}" in
  paukmat|PaukQuiz|PaukPult) program=$1; shift ;;
esac
"$top/scripts/build.sh" >&2
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Keine grafische Anzeige erreichbar (weder DISPLAY noch WAYLAND_DISPLAY gesetzt)." >&2
  exit 2
fi
exec "$build/shell/$program" "$@"
