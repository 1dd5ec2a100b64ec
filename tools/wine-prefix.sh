#!/usr/bin/env bash
# Makes the Wine prefix named by WINEPREFIX ready for Sorvane's Windows tests
# (TMPDIR, WINEDEBUG and the like come from the caller's environment):
#
#   WINEPREFIX=DIR tools/wine-prefix.sh
#
# - a new prefix without Mono or Gecko: nothing here needs them, and Wine
#   would offer to install them;
# - "Arial" answered by Liberation Sans (Debian's fonts-liberation), which has
#   Arial's metrics. Windows has Arial; a new Wine prefix has none, and the
#   windows, laid out for Arial, would fall back to a wider font that cuts
#   their captions.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX names the prefix}"
export WINEPREFIX
# Wine keeps its server's socket in a folder under TMPDIR.
if [ -n "${TMPDIR:-}" ]; then
    mkdir -p "$TMPDIR"
fi
run() { env -u DISPLAY -u WAYLAND_DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=" "$@"; }
run wineboot -i
run wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ \
    /d "Liberation Sans" /f >/dev/null
