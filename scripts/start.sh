#!/usr/bin/env bash
# Builds and starts a program: scripts/start.sh [paukmat|PaukQuiz|PaukPult] [lesson file]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="${PAUK_BUILD_DIR:-$top/build}"

program=paukmat
# The program's name in any case ("paukquiz" too); anything else is the lesson file.
case "${1:-}" in
  [Pp][Aa][Uu][Kk][Mm][Aa][Tt]) program=paukmat; shift ;;
  [Pp][Aa][Uu][Kk][Qq][Uu][Ii][Zz]) program=PaukQuiz; shift ;;
  [Pp][Aa][Uu][Kk][Pp][Uu][Ll][Tt]) program=PaukPult; shift ;;
esac

# Said before the build, so a learner without a display does not wait for it first. Whether a set
# display answers, the program itself checks.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Keine grafische Anzeige erreichbar: DISPLAY und WAYLAND_DISPLAY sind nicht gesetzt." >&2
  exit 2
fi

"$top/scripts/build.sh" >&2
exec "$build/shell/$program" "$@"
