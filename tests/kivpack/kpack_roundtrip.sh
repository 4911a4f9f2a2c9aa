#!/usr/bin/env bash
# kpack create/list/extract round trip with each encoding.
set -eu
kpack="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
mkdir -p src/Game/Types/Deeper src/Empty
printf 'hello\r\nworld\n' > src/readme.txt
head -c 5000 /dev/zero > src/Game/Types/zeros.bin
head -c 3000 /dev/urandom > src/Game/Types/Deeper/a_name_longer_than_fifteen.bin
: > src/Game/empty.bin
for mode in --store --rle --auto; do
  "$kpack" create "p$mode.kp" src $mode > /dev/null
  "$kpack" list "p$mode.kp" | grep -q 'Game\\Types\\Deeper\\a_name_longer_than_fifteen.bin'
  "$kpack" extract "p$mode.kp" "out$mode" > /dev/null
  diff -r src "out$mode"
done
# Not a package: refused.
echo "not a package" > bad.kp
if "$kpack" list bad.kp 2> /dev/null; then exit 1; fi
if "$kpack" create x.kp missing_folder 2> /dev/null; then exit 1; fi
echo "1 passed, 0 failed"
