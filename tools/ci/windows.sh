#!/usr/bin/env bash
# CI stage: the 32-bit Windows DLL.
#
# Cross-builds veltrane.dll with Debian's mingw-w64 i686 compilers, checks its
# export table, imports and start-up wiring, and runs the Windows test host
# (tests/windows/host.c) under Wine: every entry point by name and ordinal,
# LibMain with every notification, the parameter guard, and the shared
# request list, whose result bits must equal those of libveltrane.so built
# natively (tests/windows/reference.c).
#
# Usage, from the repository root: bash tools/ci/windows.sh
# Everything goes to build-windows/: dll/ (cross build, host), linux/ (native
# build, reference program), wine/ (the private Wine prefix), out/ (outputs).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."
ROOT=$PWD
BUILD=$ROOT/build-windows
TRIPLET=i686-w64-mingw32

# ---------------------------------------------------------------- packages
missing=()
for tool in cmake ninja cc; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
for tool in $TRIPLET-gcc $TRIPLET-g++ $TRIPLET-objdump $TRIPLET-nm wine; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep 'install ok installed' >/dev/null || missing+=(wine32)
if ((${#missing[@]})); then
  echo "windows: installing packages (missing: ${missing[*]})"
  export DEBIAN_FRONTEND=noninteractive
  dpkg --print-foreign-architectures | grep -x i386 >/dev/null || dpkg --add-architecture i386
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends cmake ninja-build gcc g++ \
    g++-mingw-w64-i686-posix wine wine32:i386 >/dev/null
fi

# ---------------------------------------------------------------- builds
mkdir -p "$BUILD/out"
echo "windows: cross build of veltrane.dll"
cmake -S "$ROOT" -B "$BUILD/dll" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/i686-w64-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVELTRANE_WERROR=ON \
  -DVELTRANE_BUILD_TESTS=OFF -DVELTRANE_BUILD_CLI=OFF \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$BUILD/out/configure-dll.log"
ninja -C "$BUILD/dll" >"$BUILD/out/build-dll.log" || { cat "$BUILD/out/build-dll.log"; exit 1; }
DLL=$BUILD/dll/veltrane.dll
rm -rf "$BUILD/prefix"
cmake --install "$BUILD/dll" --prefix "$BUILD/prefix" >"$BUILD/out/install-dll.log"

echo "windows: native build of libveltrane.so"
cmake -S "$ROOT" -B "$BUILD/linux" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DVELTRANE_WERROR=ON \
  -DVELTRANE_BUILD_TESTS=OFF -DVELTRANE_BUILD_CLI=OFF >"$BUILD/out/configure-linux.log"
ninja -C "$BUILD/linux" veltrane >"$BUILD/out/build-linux.log" || { cat "$BUILD/out/build-linux.log"; exit 1; }

# The test programs do no arithmetic of their own, but get the library's
# floating-point options all the same. The host lies beside the DLL, where
# LoadLibrary looks first.
CFLAGS_COMMON=(-std=c11 -O2 -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
               -Wcast-qual -Werror -ffp-contract=off -I"$ROOT/include" -I"$ROOT/tests/windows")
$TRIPLET-gcc "${CFLAGS_COMMON[@]}" -msse2 -mfpmath=sse "$ROOT/tests/windows/host.c" \
  -o "$BUILD/dll/veltrane_host.exe" -static-libgcc
# The install stage's consumer, linked the ordinary Windows way: through the
# import library, so the loader binds its imports when the program starts.
$TRIPLET-gcc "${CFLAGS_COMMON[@]}" -msse2 -mfpmath=sse "$ROOT/tests/install/consumer.c" \
  -I"$BUILD/prefix/include" -L"$BUILD/prefix/lib" -lveltrane -o "$BUILD/prefix/bin/consumer.exe" -static-libgcc
cc "${CFLAGS_COMMON[@]}" "$ROOT/tests/windows/reference.c" -o "$BUILD/linux/veltrane_reference" \
  -L"$BUILD/linux" -lveltrane -Wl,-rpath,"$BUILD/linux"

# ---------------------------------------------------------------- checks
passed=0
failed=0
pass() { passed=$((passed + 1)); echo "PASS: $1"; }
fail() { failed=$((failed + 1)); echo "FAIL: $1"; }

OBJDUMP_P=$BUILD/out/objdump-p.txt
$TRIPLET-objdump -p "$DLL" >"$OBJDUMP_P"

# 1. Doubles stay doubles: every library object is compiled for SSE2
#    arithmetic without contraction.
objects=$(grep -c '"command".*veltrane_objects' "$BUILD/dll/compile_commands.json" || true)
sse=$(grep '"command".*veltrane_objects' "$BUILD/dll/compile_commands.json" |
      grep -- ' -msse2 ' | grep -- ' -mfpmath=sse ' | grep -- ' -ffp-contract=off ' |
      grep -vc -- '-ffast-math' || true)
if [[ $objects -gt 0 && $sse -eq $objects ]]; then
  pass "$sse of $objects library objects compiled with -msse2 -mfpmath=sse -ffp-contract=off"
else
  fail "SSE2 options on $sse of $objects library compile lines"
fi

# 2. The export table: seven names by name and ordinal, base 1, nothing else.
expected_exports=$'\t[   0] _LibMain@12\n\t[   1] _dllGaussMaster\n\t[   2] _dllHermite\n\t[   3] _dllJacobi\n\t[   4] _dllLaguerre\n\t[   5] _dllLobattoJacobi\n\t[   6] _dllRadauJacobi'
names=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' "$OBJDUMP_P" | sed '1d;/^$/d')
base=$(awk '/^Ordinal Base/ {print $3}' "$OBJDUMP_P")
eat=$(awk '/^\tExport Address Table[ \t]+[0-9a-f]+$/ {print $4; exit}' "$OBJDUMP_P")
npt=$(awk '/^\t\[Name Pointer\/Ordinal\] Table/ {print $4; exit}' "$OBJDUMP_P")
if [[ $names == "$expected_exports" && $base == 1 && $eat == 00000007 && $npt == 00000007 ]]; then
  pass "export table: 7 names, ordinals 1-7 in name order, base 1"
else
  fail "export table (base '$base', address table '$eat', name table '$npt'):"
  printf '%s\n' "$names"
fi

# 3. Imports: Windows itself and the C run-time, nothing the toolchain ships.
imports=$(awk '/DLL Name:/ {print $3}' "$OBJDUMP_P" | sort -f | paste -sd ' ' -)
unexpected=$(awk '/DLL Name:/ {print $3}' "$OBJDUMP_P" | grep -viE '^(kernel32|msvcrt)\.dll$' || true)
if [[ -z $unexpected && $imports == *KERNEL32.dll* ]]; then
  pass "imports: $imports"
else
  fail "imports: $imports (unexpected: $unexpected)"
fi

# 4. Start-up wiring: the entry point is the run-time library's
#    DllMainCRTStartup, and the DllMain hook it calls goes to LibMain.
entry_rva=$(awk '/^AddressOfEntryPoint/ {print $2}' "$OBJDUMP_P")
image_base=$(awk '/^ImageBase/ {print $2}' "$OBJDUMP_P")
crt_start=$($TRIPLET-nm "$DLL" | awk '$3 == "_DllMainCRTStartup@12" {print $1}')
if [[ -n $crt_start && $((16#$image_base + 16#$entry_rva)) -eq $((16#$crt_start)) ]]; then
  pass "entry point is _DllMainCRTStartup@12"
else
  fail "entry point RVA $entry_rva is not _DllMainCRTStartup@12 ($crt_start)"
fi
# grep reads the whole disassembly (no -q): an early exit would end objdump
# with SIGPIPE, which pipefail reports as a failure.
if $TRIPLET-objdump -d --no-show-raw-insn --disassemble=_DllMain@12 "$DLL" | grep '<_LibMain@12>' >/dev/null; then
  pass "DllMain hook forwards to LibMain"
else
  fail "DllMain does not reach LibMain"
fi

# Wine: a private prefix, no display, no Mono or Gecko installer.
export WINEPREFIX=$BUILD/wine WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  echo "windows: creating the Wine prefix"
  wineboot -i >"$BUILD/out/wineboot.log" 2>&1 || { cat "$BUILD/out/wineboot.log"; exit 1; }
  wineserver -w
fi

# 5. The host: export table by name and ordinal, LibMain, a second thread,
#    then the request list.
status=0
(cd "$BUILD/dll" && wine ./veltrane_host.exe) >"$BUILD/out/host.txt" 2>"$BUILD/out/host.err" || status=$?
summary=$(tr -d '\r' <"$BUILD/out/host.err" | grep '^host: ' || true)
if [[ $status -eq 0 && $summary == *" 0 failed" ]]; then
  pass "$summary"
else
  fail "host exited $status"
  tr -d '\r' <"$BUILD/out/host.err" | head -40
fi

# 6. Same bits on both platforms, for every request.
"$BUILD/linux/veltrane_reference" >"$BUILD/out/reference.txt"
lines=$(wc -l <"$BUILD/out/reference.txt")
entries=$(awk '{print $2}' "$BUILD/out/reference.txt" | sort -u | wc -l)
if [[ $lines -ge 200 && $entries -eq 6 ]] && cmp -s "$BUILD/out/host.txt" "$BUILD/out/reference.txt"; then
  pass "$lines requests over $entries entry points: veltrane.dll and libveltrane.so agree bit for bit"
else
  fail "results differ ($lines requests, $entries entry points)"
  diff "$BUILD/out/host.txt" "$BUILD/out/reference.txt" | head -10 | cut -c1-200 || true
fi

# 7. The guard ends the host's process: status 1, its message on stderr.
status=0
(cd "$BUILD/dll" && wine ./veltrane_host.exe guard) >"$BUILD/out/guard.txt" 2>"$BUILD/out/guard.err" || status=$?
if [[ $status -eq 1 ]] && tr -d '\r' <"$BUILD/out/guard.err" | grep -qx 'Veltrane: parameter out of range: -1' &&
   [[ ! -s $BUILD/out/guard.txt ]]; then
  pass "alpha = -1 ends the host with status 1 and the guard's message"
else
  fail "guard run: status $status, stderr: $(tr -d '\r' <"$BUILD/out/guard.err" | head -3)"
fi

# 8. The installed DLL through its import library: load-time binding of
#    _LibMain@12 and _dllJacobi by name, the consumer prints ok.
imported=$($TRIPLET-objdump -p "$BUILD/prefix/bin/consumer.exe" |
           awk '/DLL Name: veltrane.dll/ {on = 1; next} /DLL Name:/ {on = 0} on && NF == 3 {print $3}' | sort | paste -sd ' ' -)
status=0
out=$(cd "$BUILD/prefix/bin" && wine ./consumer.exe 2>&1 | tr -d '\r') || status=$?
if [[ $status -eq 0 && $out == ok && $imported == "_LibMain@12 _dllJacobi" ]]; then
  pass "installed veltrane.dll through libveltrane.dll.a (imports: $imported): consumer prints ok"
else
  fail "import-library consumer: status $status, output '$out', imports '$imported'"
fi

wineserver -w

echo "$passed passed, $failed failed"
((failed == 0))
