#!/bin/sh
# Installs what the artwork generator needs on Debian 12: Blender (Cycles on the
# CPU, about 500 MB) and Debian's Python with PIL and NumPy. Offline tooling only:
# the plug-in build does not need any of it.
set -eu
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
$SUDO apt-get update
$SUDO apt-get install -y blender python3-pil python3-numpy
