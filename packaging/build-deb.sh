#!/usr/bin/env bash
# Builds the Debian package from a copy of this tree and checks it with lintian.
#   packaging/build-deb.sh [OUT_DIR]     (default: build/deb in the tree, which git ignores)
# dpkg-buildpackage writes beside the source folder, so the build runs on a copy under OUT_DIR
# and the tree itself stays clean. Leaves OUT_DIR/markbook_VERSION_ARCH.deb, the -dbgsym
# package, the .changes and the .buildinfo.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out_dir=${1:-$source_dir/build/deb}
mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)
work=$out_dir/work
cd "$out_dir"
rm -rf "$work"
mkdir -p "$work/markbook"

# The tracked files and the new ones not ignored: what a commit of the tree would hold.
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
  xargs -0 tar -cf - --no-recursion) | tar -xf - -C "$work/markbook"

cd "$work/markbook"
export DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}"
dpkg-buildpackage -us -uc -b

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
changes=$work/markbook_${version}_${arch}.changes
# Everything the .changes lists, moved out beside it.
for file in $(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]* [0-9]* [^ ]* [^ ]* //p' "$changes") \
            "$(basename "$changes")"; do
  mv -f "$work/$file" "$out_dir/"
done
cd "$out_dir"
rm -rf "$work"

# Warnings fail the build as errors do; info tags are shown but pass. Lintian leaves its
# cache files in TMPDIR: a folder of its own, removed after.
lintian_tmp=$(mktemp -d)
trap 'rm -rf "$lintian_tmp"' EXIT
TMPDIR=$lintian_tmp lintian --fail-on error,warning --display-info "$out_dir/$(basename "$changes")"
echo "built and checked: $out_dir/markbook_${version}_${arch}.deb"
