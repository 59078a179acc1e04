#!/bin/sh
# Measures markbook and roster beside sc, vim -u NONE and nano in tmux at 80 x 25 (see
# measure.py). Builds the release tree first. Needs tmux, python3, valgrind, sc, vim and nano
# (for measuring only: apt-get install tmux valgrind sc vim nano).
#   bench/terminal/measure.sh [BUILD_DIR] [measure.py options]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build_dir=${1:-$source_dir/build/roster-release}
[ $# -gt 0 ] && shift
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF -DMARKBOOK_BENCH=OFF
fi
cmake --build "$build_dir" --target markbook roster markbook_slb
exec python3 "$here/measure.py" --bin "$build_dir/bin" --slb "$build_dir/markbook.slb" "$@"
