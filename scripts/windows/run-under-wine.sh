#!/bin/sh
# Runs one Windows test program under Wine for ctest:
#   run-under-wine.sh <log file> <program> [arguments]
# Qt Test on Windows writes nothing to a standard output without a console
# window, and Wine gives a program started from a pipe none: the results go
# to the log file and are shown from there.
log=$1
shift
rm -f "$log"
wine "$@" -o "$log,txt"
status=$?
[ -f "$log" ] && cat "$log"
exit $status
