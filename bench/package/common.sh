# Sourced by the install timings (throughput.sh, install-time.sh) with the preset and the targets
# to build:
#   source bench/package/common.sh PRESET TARGET...
# Builds the targets in the preset's build ($build) and makes a work folder ($work) that goes
# when the script ends. `stripped PROGRAM` copies a program of the build (its path below $build)
# into the work folder without its debugging information, as the install package carries its
# programs: Wine reads a program's debugging sections with its image at every start, which would
# weigh on the starts timed.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
preset=$1
shift
build="$root/build/$preset"
case "$preset" in
  win32) strip_program=i686-w64-mingw32-strip ;;
  *) strip_program=x86_64-w64-mingw32-strip ;;
esac
cmake --build "$build" -j 3 --target "$@" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

stripped() {
  "$strip_program" -o "$work/$(basename "$1")" "$build/$1"
}
