#!/bin/sh
# Compiler launcher of the Windows check's syntax pass: runs the compile
# command with -fsyntax-only, so the compiler reads, checks and warns as
# usual but writes no object, then leaves an empty file where the object
# would be, so that the build tool counts the check as done until a source
# or header changes.
object=
previous=
for argument in "$@"; do
  [ "$previous" = "-o" ] && object=$argument
  previous=$argument
done
"$@" -fsyntax-only || exit
[ -z "$object" ] || : > "$object"
