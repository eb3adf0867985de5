#!/bin/sh
# Magicka starts this with the node number ($1) and the caller's socket
# ($2); DOOR32.SYS, written in Magicka's node directory, carries the socket
# too. Put the script in the node directory and set MAGICKA to Magicka's
# bbs_path (bbs.ini).
MAGICKA=${MAGICKA:-/home/bbs/magicka}
cd "$(dirname "$0")" || exit 1
exec ruxslab "/P$MAGICKA/node$1/" "/N$1"
