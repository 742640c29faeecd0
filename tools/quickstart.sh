#!/bin/sh
# The quick start of README.md, as a script: the commands README's Quick start
# and Installing sections show, run from the repository root as written.
# tools/ci/plain.sh runs them in a minimal Debian (nothing but what they
# install) and checks that README still quotes them and the output shown.
#
#   sh tools/quickstart.sh building     install the tools, build, print a rule
#   sh tools/quickstart.sh installing   build with the defaults and install
#   sh tools/quickstart.sh NAME --print the commands of NAME, as README shows them
#   sh tools/quickstart.sh building-output
#                                       what the building commands end with
#   sh tools/quickstart.sh prefix       where installing installs
prefix=/opt/veltrane
building='apt-get update && apt-get install -y cmake ninja-build g++ && cmake -S . -B build -G Ninja && ninja -C build && build/cli/veltrane radau 3 --alpha 0.5 --beta 0.5'
building_output='               node                weight
                  0  0.033333333333333326
0.23100689782397577   0.33289799957141214
0.57641443193239028   0.44347671856585796
0.88007867024363406   0.19029194852939635'
installing="cmake -S . -B build -G Ninja && ninja -C build
cmake --install build --prefix $prefix"

case ${1:-} in
  building) commands=$building ;;
  installing) commands=$installing ;;
  building-output) printf '%s\n' "$building_output"; exit 0 ;;
  prefix) printf '%s\n' "$prefix"; exit 0 ;;
  *) echo "usage: sh tools/quickstart.sh building|installing [--print] | building-output | prefix" >&2; exit 2 ;;
esac
if [ "${2:-}" = --print ]; then
  printf '%s\n' "$commands"
  exit 0
fi
# One line at a time, each as typed; the first that fails ends the script
# with its status.
while IFS= read -r line <&3; do
  eval "$line" || exit
done 3<<EOF
$commands
EOF
