#!/bin/sh
# Makes SQLite's one-file amalgamation (sqlite3.c, sqlite3.h) from its canonical source tree,
# as SQLite's own build does: configured for the build machine, whose compiler and tclsh run
# the generators. Its log stays beside the result, in <out>-work/make.log.
#   sh sqlite-amalgamation.sh <source tree> <out folder>
set -eu
tree=$1
out=$2
work="$out-work"
rm -rf "$work" "$out" "$out.new"
mkdir -p "$work"
cd "$work"
{
  # The cross build's variables must not reach the build machine's own compiler.
  env -u CC -u CFLAGS -u CPPFLAGS -u LDFLAGS "$tree/configure" --disable-tcl
  make sqlite3.c
} >make.log 2>&1
mkdir -p "$out.new"
cp sqlite3.c sqlite3.h sqlite3ext.h "$out.new/"
mv "$out.new" "$out"
