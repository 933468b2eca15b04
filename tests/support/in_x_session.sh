#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a private Xvfb display with openbox (xsession.sh), and
# stops both when it ends; the command's exit status is this script's.
#
# usage: in_x_session.sh COMMAND [ARGS...]
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: in_x_session.sh COMMAND [ARGS...]" >&2; exit 2; }

source "$(dirname "$0")/xsession.sh"
fail() { echo "in_x_session: $*" >&2; exit 1; }

session_scratch in_x_session
start_x
"$@"
