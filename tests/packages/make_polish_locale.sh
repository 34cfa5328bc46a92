#!/usr/bin/env bash
# Makes the pl_PL.UTF-8 locale in a folder of the build, for `man` under
# LOCPATH: most minimal systems have no Polish locale, and the checks must
# not change the system's. Needs localedef and the locale sources (the
# locales package).
#
#   make_polish_locale.sh FOLDER
set -euo pipefail
folder=$1
mkdir -p "$folder"
[ -d "$folder/pl_PL.UTF-8" ] || localedef -i pl_PL -f UTF-8 "$folder/pl_PL.UTF-8"
LOCPATH=$folder LC_ALL=pl_PL.UTF-8 locale charmap | grep -q -x UTF-8
