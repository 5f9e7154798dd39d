#!/usr/bin/env bash
# Runs a window test program on a virtual X server of its own, with a home and settings folder that
# exist only for the run: run_gui_tests.sh PROGRAM [ARGS...]
set -euo pipefail
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config"
export HOME="$home" XDG_CONFIG_HOME="$home/config" GDK_BACKEND=x11 NO_AT_BRIDGE=1 GTK_THEME=Adwaita
xvfb-run -a -s "-screen 0 1600x1200x24" "$@"
