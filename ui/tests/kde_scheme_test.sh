#!/usr/bin/env bash
# Runs a program as on a KDE Plasma desktop: on a virtual X11 display, with
# KDE's platform theme and the colour scheme named, read from its file as
# Plasma's settings apply it. There is no window manager: a program that
# needs its window active activates it itself.
# Usage: kde_scheme_test.sh SCHEME PROGRAM [ARGUMENTS...]
set -euo pipefail
scheme=$1
shift

source "$(dirname "$0")/../../tools/virtual-display.sh"

mkdir -p "$work/config"
cp "/usr/share/color-schemes/$scheme.colors" "$work/config/kdeglobals"
XDG_CONFIG_HOME=$work/config XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=6 QT_QPA_PLATFORMTHEME=kde \
    QT_QPA_PLATFORM=xcb "$@"
