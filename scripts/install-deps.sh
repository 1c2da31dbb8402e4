#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if missing, and
# a locale with a decimal comma for the number tests.
set -euo pipefail

# gdal-bin: GDAL's ogrinfo reads the DXF files the export writes. Inkscape's
# DXF import is checked too where inkscape is installed; it is not installed
# here, being large (apt-get install inkscape python3-cssselect).
# chromium and python3-matplotlib draw plview's SVG pictures and ezdxf's
# pictures of the DXF files for the browser tests. strace injects signals
# into the programs' system calls.
packages=(cmake ninja-build g++ clang libncurses-dev libgtest-dev libbenchmark-dev tmux python3 python3-ezdxf gdal-bin
  locales chromium python3-matplotlib strace)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq "${missing[@]}"
fi

# The number forms are also tested under a locale with a decimal comma.
if ! locale -a 2>/dev/null | grep -qiE '^(de_DE|fr_FR)\.utf-?8$'; then
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null || echo "No de_DE.UTF-8 locale: its test is skipped"
fi
