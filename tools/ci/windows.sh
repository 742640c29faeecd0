#!/usr/bin/env bash
# CI stage: the 32-bit and the 64-bit Windows DLL, and the Windows command.
#
# Cross-builds veltrane.dll and veltrane.exe with Debian's mingw-w64 i686 and
# x86_64 compilers, checks each DLL's export table, imports and start-up
# wiring, and runs under Wine (a win64 prefix, which runs both): the Windows
# test host (tests/windows/host.c), which takes every entry point by name and
# ordinal, calls LibMain with every notification and replays the shared
# request list, whose result bits must equal those of libveltrane.so built
# natively (tests/windows/reference.c); the guard; a consumer linked through
# the installed import library; the lane-set probe (tests/windows/lanes.cpp);
# the breakpoint probe of the lane routines the DLL runs
# (tests/windows/entered.c); the command, whose output and status must
# equal the Linux command's; the pinned bits of every entry point
# (tests/pinned/check_pinned.c against tests/data/pinned_bits.txt); and the
# O(n) method's rules above the crossover (tests/large/large_bits.c), whose
# bits must equal those of libveltrane.so built natively.
#
# Usage, from the repository root: bash tools/ci/windows.sh
# (WINDOWS_JOBS=4 bash tools/ci/windows.sh: parallel jobs per build, default all cores)
# Everything goes to build-windows/: i686/ and x86_64/ (cross build, host,
# prefix, outputs of each), linux/ (reference program and its output; the
# native build is test-all.sh's build-ci/, or one made in linux/ when run
# alone), wine/ (the private Wine prefix).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."
source tools/ci/common.sh
ROOT=$PWD
BUILD=$ROOT/build-windows
ARCHES=(i686 x86_64)
JOBS=${WINDOWS_JOBS:-$(nproc)}  # parallel jobs of each cross build

# ---------------------------------------------------------------- packages
ci_packages windows
for arch in "${ARCHES[@]}"; do
  for tool in gcc g++ objdump nm; do
    command -v "$arch-w64-mingw32-$tool" >/dev/null 2>&1 || { echo "windows: no $arch-w64-mingw32-$tool"; exit 1; }
  done
done

# ---------------------------------------------------------------- Linux side
mkdir -p "$BUILD/linux"
echo "windows: native libveltrane.so and the command"
ci_native_build "$BUILD/linux" veltrane veltrane_cli

# The test programs do no arithmetic of their own, but get the library's
# floating-point options all the same.
CFLAGS_COMMON=(-std=c11 -O2 -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
               -Wcast-qual -Werror -ffp-contract=off -I"$ROOT/include" -I"$ROOT/tests/windows")
cc "${CFLAGS_COMMON[@]}" "$ROOT/tests/windows/reference.c" -o "$BUILD/linux/veltrane_reference" \
  -L"$NATIVE" -lveltrane -Wl,-rpath,"$NATIVE"
"$BUILD/linux/veltrane_reference" >"$BUILD/linux/reference.txt"
cc "${CFLAGS_COMMON[@]}" "$ROOT/tests/large/large_bits.c" -o "$BUILD/linux/large_bits" \
  -L"$NATIVE" -lveltrane -Wl,-rpath,"$NATIVE"
"$BUILD/linux/large_bits" >"$BUILD/linux/large.txt"

# Wine: a private win64 prefix (it runs 32-bit programs too), no display, no
# Mono or Gecko installer.
export WINEPREFIX=$BUILD/wine WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [[ -f $WINEPREFIX/system.reg ]] && ! grep -q '^#arch=win64' "$WINEPREFIX/system.reg"; then
  rm -rf "$WINEPREFIX"  # a prefix of the former 32-bit-only stage
fi
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  echo "windows: creating the Wine prefix"
  mkdir -p "$BUILD"
  wineboot -i >"$BUILD/wineboot.log" 2>&1 || { cat "$BUILD/wineboot.log"; exit 1; }
  wineserver -w
fi

# The command's cases: each line one argument list (split at spaces, no
# shell quoting). Output, messages and exit status must be the Linux
# command's (line ends aside).
CLI_CASES=(
  "radau 3 --alpha 0.5 --beta 0.5"
  "jacobi 5 --alpha 0x1.8p-1 --beta 2 --format csv"
  "lobatto 4 --alpha -0.5 --format json"
  "laguerre 6 --alpha=2.25 --format json"
  "hermite 7 --alpha 1"
  "hermite 0"
  "radau 0 --format csv"
  "jacobi 100 --alpha 0.1000000000000000055511151231257827 --format csv"
  "laguerre 3 --alpha 2.4703282292062327e-324"
  "laguerre 2 --alpha 1e50"
  "hermite 10 --alpha 1e25 --format json"
  "jacobi 3 --alpha -1"
  "jacobi 3 --alpha"
  "jacobi 3 --alpha 1e400"
  "laguerre 2 --beta 1"
  "simpson 3"
  "jacobi 100001"
  "--help"
  "grid smolyak 3 norm beta(2,3) gamma(0.7,scale=2)"
  "grid product 3,2 uniform(-1,2) chi2(3) --format json"
  "grid mvnorm 2 --mean 0,1 --cov 1,0.5;0.5,2 --format csv"
  "grid smolyak 3 beta(0,1)"
  "grid mvnorm 2 --mean 0,1 --cov 1,2;2,1"
  "grid product 100000 norm norm"
  "grid product 1000,1000,100 norm norm norm"
  "grid --help"
)

# ---------------------------------------------------------------- one DLL
windows_stage() {  # windows_stage <arch>
  local arch=$1 triplet=$1-w64-mingw32
  local dir=$BUILD/$arch
  local dll=$dir/dll/veltrane.dll out=$dir/out
  local arch_flags=()
  [[ $arch == i686 ]] && arch_flags=(-msse2 -mfpmath=sse)
  local cflags=("${CFLAGS_COMMON[@]}" "${arch_flags[@]}")
  local tag="$arch:"
  mkdir -p "$out"

  echo "windows: cross build for $arch"
  cmake -S "$ROOT" -B "$dir/dll" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/$triplet.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DVELTRANE_WERROR=ON \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$out/configure.log"
  # The internal archive, for the lane probe below, is not part of a build
  # without tests: asked for by name.
  ninja -C "$dir/dll" -j "$JOBS" all veltrane_internal >"$out/build.log" || { cat "$out/build.log"; exit 1; }
  rm -rf "$dir/prefix"
  cmake --install "$dir/dll" --prefix "$dir/prefix" >"$out/install.log"

  # The host and the lane probe lie beside the DLL, where LoadLibrary looks
  # first. The consumer is linked the ordinary Windows way, through the
  # import library, so the loader binds its imports when it starts.
  $triplet-gcc "${cflags[@]}" "$ROOT/tests/windows/host.c" -o "$dir/dll/veltrane_host.exe" -static-libgcc
  $triplet-gcc "${cflags[@]}" "$ROOT/tests/install/consumer.c" -I"$dir/prefix/include" -L"$dir/prefix/lib" \
    -lveltrane -o "$dir/prefix/bin/consumer.exe" -static-libgcc
  $triplet-gcc "${cflags[@]}" "$ROOT/tests/windows/entered.c" -o "$dir/dll/veltrane_entered.exe" -static-libgcc
  $triplet-g++ -std=c++17 -O2 -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow \
    -Wold-style-cast -Werror -ffp-contract=off "${arch_flags[@]}" -I"$ROOT/include" -I"$ROOT/src" \
    "$ROOT/tests/windows/lanes.cpp" "$dir/dll/libveltrane_internal.a" -static -o "$dir/dll/veltrane_lanes.exe"

  local objdump_p=$out/objdump-p.txt
  $triplet-objdump -p "$dll" >"$objdump_p"

  # 1. A cross build leaves the tests out by default, and says so.
  if grep -F -- '-- Veltrane: tests not built (cross-compiling)' "$out/configure.log" >/dev/null &&
     ! grep -q '^build [^:]*_test\.exe:' "$dir/dll/build.ninja"; then
    pass "$tag configure without VELTRANE_BUILD_TESTS: tests not built (cross-compiling), and said so"
  else
    fail "$tag the cross build's configure message or test targets"
  fi

  # 2. The image: a DLL for this machine.
  local format
  format=$($triplet-objdump -f "$dll" | awk '/file format/ {print $NF}')
  local want_format=pei-i386
  [[ $arch == x86_64 ]] && want_format=pei-x86-64
  if [[ $format == "$want_format" ]]; then
    pass "$tag veltrane.dll is $format"
  else
    fail "$tag veltrane.dll is '$format', not $want_format"
  fi

  # 3. Doubles stay doubles: every library object is compiled without
  #    contraction, and on i686 for SSE2 arithmetic (x86-64 has no other).
  local objects sse
  objects=$(grep -c '"command".*veltrane_objects' "$dir/dll/compile_commands.json" || true)
  if [[ $arch == i686 ]]; then
    sse=$(grep '"command".*veltrane_objects' "$dir/dll/compile_commands.json" |
          grep -- ' -msse2 ' | grep -- ' -mfpmath=sse ' | grep -- ' -ffp-contract=off ' |
          grep -vc -- '-ffast-math' || true)
  else
    sse=$(grep '"command".*veltrane_objects' "$dir/dll/compile_commands.json" |
          grep -- ' -ffp-contract=off ' | grep -vc -- '-ffast-math' || true)
  fi
  if [[ $objects -gt 0 && $sse -eq $objects ]]; then
    pass "$tag $sse of $objects library objects compiled with -ffp-contract=off$([[ $arch == i686 ]] && echo ' -msse2 -mfpmath=sse')"
  else
    fail "$tag floating-point options on $sse of $objects library compile lines"
  fi

  # 4. The export table: the names of the .def file at its ordinals, base 1,
  #    nothing else; every ordinal has the name cmake/released-exports.txt
  #    pins for it, and the list has no other (append-only: a program may
  #    import by ordinal).
  local def_file=$ROOT/cmake/veltrane.def listed count expected_exports names base eat npt pinned_ok=1 i name
  [[ $arch == x86_64 ]] && def_file=$ROOT/cmake/veltrane_x64.def
  listed=$(bash "$ROOT/tools/checks/def-ordinals.sh" --exports "$def_file")
  count=$(wc -l <<<"$listed")
  # objdump lists the name table in name order, each name with its ordinal
  # less the base.
  expected_exports=$(while read -r ord name; do printf '%s\t[%4d] %s\n' "$name" $((ord - 1)) "$name"; done <<<"$listed" |
                     LC_ALL=C sort -t $'\t' -k1,1 | cut -f2- | sed 's/^/\t/')
  names=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' "$objdump_p" | sed '1d;/^$/d')
  base=$(awk '/^Ordinal Base/ {print $3}' "$objdump_p")
  eat=$(awk '/^\tExport Address Table[ \t]+[0-9a-f]+$/ {print $4; exit}' "$objdump_p")
  npt=$(awk '/^\t\[Name Pointer\/Ordinal\] Table/ {print $4; exit}' "$objdump_p")
  i=0
  while read -r name; do
    grep -qxF "$(printf '\t[%4d] %s' "$i" "$name")" <<<"$names" || pinned_ok=0
    i=$((i + 1))
  done < <(bash "$ROOT/tools/checks/def-ordinals.sh" --pinned)
  if [[ $names == "$expected_exports" && $pinned_ok -eq 1 && $i -eq $count && $base == 1 && $((16#${eat:-0})) -eq $count &&
        $((16#${npt:-0})) -eq $count ]]; then
    pass "$tag export table: $count names at the ordinals of $(basename "$def_file"), each pinned ordinal its name, base 1"
  else
    fail "$tag export table (base '$base', address table '$eat', name table '$npt', $i pinned ordinals in place: $pinned_ok):"
    printf '%s\n' "$names"
  fi

  # 5. Imports of the DLL and the command: Windows itself, the C run-time
  #    and (the command) veltrane.dll; nothing the toolchain ships.
  local exe=$dir/dll/cli/veltrane.exe image imports unexpected
  for image in "$dll" "$exe"; do
    imports=$($triplet-objdump -p "$image" | awk '/DLL Name:/ {print $3}' | sort -f | paste -sd ' ' -)
    unexpected=$($triplet-objdump -p "$image" | awk '/DLL Name:/ {print $3}' |
                 grep -viE '^(kernel32|msvcrt|veltrane)\.dll$' || true)
    if [[ -z $unexpected && $imports == *KERNEL32.dll* ]]; then
      pass "$tag $(basename "$image") imports $imports"
    else
      fail "$tag $(basename "$image") imports $imports (unexpected: $unexpected)"
    fi
  done

  # 6. Start-up wiring: the entry point is the run-time library's
  #    DllMainCRTStartup, and the DllMain hook it calls goes to LibMain.
  #    i686 symbols carry the underscore and the stdcall size, x86-64 none.
  local crt_name=DllMainCRTStartup hook=DllMain libmain=LibMain
  if [[ $arch == i686 ]]; then
    crt_name=_DllMainCRTStartup@12 hook=_DllMain@12 libmain=_LibMain@12
  fi
  local entry_rva image_base crt_start
  entry_rva=$(awk '/^AddressOfEntryPoint/ {print $2}' "$objdump_p")
  image_base=$(awk '/^ImageBase/ {print $2}' "$objdump_p")
  crt_start=$($triplet-nm "$dll" | awk -v name="$crt_name" '$3 == name {print $1}')
  if [[ -n $crt_start && $((16#$image_base + 16#$entry_rva)) -eq $((16#$crt_start)) ]]; then
    pass "$tag entry point is $crt_name"
  else
    fail "$tag entry point RVA $entry_rva is not $crt_name ($crt_start)"
  fi
  # grep reads the whole disassembly (no -q): an early exit would end objdump
  # with SIGPIPE, which pipefail reports as a failure.
  if $triplet-objdump -d --no-show-raw-insn --disassemble="$hook" "$dll" | grep "<$libmain>" >/dev/null; then
    pass "$tag DllMain hook forwards to LibMain"
  else
    fail "$tag DllMain does not reach LibMain"
  fi

  # 7. Wide vectors: the 64-bit DLL has the AVX2 lanes, and not one aligned
  #    VEX vector move (vmovapd, vmovaps, vmovdqa*) with a memory operand,
  #    which could fault on a stack that Windows aligns to 16 bytes only.
  #    The 32-bit DLL has no 256-bit code.
  local dis=$out/veltrane.dis ymm aligned
  $triplet-objdump -d --no-show-raw-insn "$dll" >"$dis"
  ymm=$(grep -c '%ymm' "$dis" || true)
  aligned=$(grep -E '\svmov(ap[sd]|dqa(32|64)?|ntp[sd]|ntdq)\s' "$dis" | grep -c '(' || true)
  if [[ $arch == x86_64 && $ymm -gt 0 && $aligned -eq 0 ]]; then
    pass "$tag $ymm instructions on ymm registers, no aligned vector move to or from memory"
  elif [[ $arch == i686 && $ymm -eq 0 ]]; then
    pass "$tag no 256-bit code (SSE2 lanes only)"
  else
    fail "$tag $ymm ymm instructions, $aligned aligned vector moves with a memory operand"
    grep -E '\svmov(ap[sd]|dqa(32|64)?|ntp[sd]|ntdq)\s' "$dis" | grep '(' | head -5 || true
  fi

  # 8. The host: export table by name and ordinal, LibMain, a second thread,
  #    then the request list.
  local status summary
  status=0
  (cd "$dir/dll" && wine ./veltrane_host.exe) >"$out/host.txt" 2>"$out/host.err" || status=$?
  summary=$(tr -d '\r' <"$out/host.err" | grep '^host: ' || true)
  if [[ $status -eq 0 && $summary == *" 0 failed" ]]; then
    pass "$tag $summary"
  else
    fail "$tag host exited $status"
    tr -d '\r' <"$out/host.err" | head -40
  fi

  # 9. Same bits on both platforms, for every request.
  local lines entries
  lines=$(wc -l <"$BUILD/linux/reference.txt")
  entries=$(awk '{print $2}' "$BUILD/linux/reference.txt" | sort -u | wc -l)
  if [[ $lines -ge 540 && $entries -eq 6 ]] && cmp -s "$out/host.txt" "$BUILD/linux/reference.txt"; then
    pass "$tag $lines requests over $entries entry points: veltrane.dll and libveltrane.so agree bit for bit"
  else
    fail "$tag results differ ($lines requests, $entries entry points)"
    diff "$out/host.txt" "$BUILD/linux/reference.txt" | head -10 | cut -c1-200 || true
  fi

  # 10. The guard ends the host's process: status 1, its message on stderr.
  status=0
  (cd "$dir/dll" && wine ./veltrane_host.exe guard) >"$out/guard.txt" 2>"$out/guard.err" || status=$?
  if [[ $status -eq 1 ]] && tr -d '\r' <"$out/guard.err" | grep -qx 'Veltrane: parameter out of range: -1' &&
     [[ ! -s $out/guard.txt ]]; then
    pass "$tag alpha = -1 ends the host with status 1 and the guard's message"
  else
    fail "$tag guard run: status $status, stderr: $(tr -d '\r' <"$out/guard.err" | head -3)"
  fi

  # 11. The installed DLL through its import library: load-time binding of
  #     _LibMain@12, _dllJacobi, veltrane_jacobi and veltrane_strerror by
  #     name, the consumer prints ok.
  local imported result
  imported=$($triplet-objdump -p "$dir/prefix/bin/consumer.exe" |
             awk '/DLL Name: veltrane.dll/ {on = 1; next} /DLL Name:/ || /^$/ {on = 0} on && NF == 3 {print $3}' |
             sort | paste -sd ' ' -)
  status=0
  result=$(cd "$dir/prefix/bin" && wine ./consumer.exe 2>&1 | tr -d '\r') || status=$?
  if [[ $status -eq 0 && $result == ok && $imported == "_LibMain@12 _dllJacobi veltrane_jacobi veltrane_strerror" ]]; then
    pass "$tag installed veltrane.dll through libveltrane.dll.a (imports: $imported): consumer prints ok"
  else
    fail "$tag import-library consumer: status $status, output '$result', imports '$imported'"
  fi

  # 12. The lane set: every set the DLL's objects can run here gives the
  #     portable set's bits (tests/windows/lanes.cpp), the set they choose is
  #     the one whose routine the DLL itself enters (tests/windows/entered.c,
  #     breakpoints at the lane routines the symbol table names), and on
  #     x86-64 with AVX2 it is wider than SSE2, as on Linux.
  local host_set entered_set offsets=() addr name
  status=0
  (cd "$dir/dll" && wine ./veltrane_lanes.exe) 2>&1 | tr -d '\r' >"$out/lanes.txt" || status=$?
  host_set=$(sed -n 's/^host lane set: //p' "$out/lanes.txt")
  while read -r addr name; do
    offsets+=("$(printf '%x' $((16#$addr - 16#$image_base)))" "$name")
  done < <($triplet-nm -C "$dll" | sed -n 's/^\([0-9a-f]*\) T .*lanes::QQpLanes\([A-Za-z0-9]*\)(.*/\1 \2/p')
  (cd "$dir/dll" && wine ./veltrane_entered.exe "${offsets[@]}") 2>&1 | tr -d '\r' >"$out/entered.txt" || status=$?
  entered_set=$(sed -n 's/^entered: //p' "$out/entered.txt" | tr '[:upper:]' '[:lower:]')
  local want_wide=0
  [[ $arch == x86_64 ]] && grep -qw avx2 /proc/cpuinfo && want_wide=1
  if [[ $status -eq 0 && -n $host_set && $entered_set == "$host_set" ]] && ! grep -q DIFFER "$out/lanes.txt" &&
     { [[ $want_wide -eq 0 ]] || [[ $host_set != sse2 && $host_set != portable ]]; }; then
    pass "$tag veltrane.dll runs the $host_set lanes under Wine; $(sed -n 's/^lane sets: //p' "$out/lanes.txt") give the same bits"
  else
    fail "$tag lane set (status $status; routines ${offsets[*]}):"
    cat "$out/lanes.txt" "$out/entered.txt"
  fi

  # 13. The command runs under Wine beside its copy of the DLL, and prints
  #     what the Linux command prints.
  local case_args same=0 differ=()
  mkdir -p "$out/cli"
  for case_args in "${CLI_CASES[@]}"; do
    local args wstatus lstatus
    read -ra args <<<"$case_args"
    wstatus=0
    (cd "$dir/dll/cli" && wine ./veltrane.exe "${args[@]}") >"$out/cli/w.out" 2>"$out/cli/w.err" || wstatus=$?
    lstatus=0
    "$NATIVE/cli/veltrane" "${args[@]}" >"$out/cli/l.out" 2>"$out/cli/l.err" || lstatus=$?
    if [[ $wstatus -eq $lstatus ]] && cmp -s <(tr -d '\r' <"$out/cli/w.out") "$out/cli/l.out" &&
       cmp -s <(tr -d '\r' <"$out/cli/w.err") "$out/cli/l.err"; then
      same=$((same + 1))
    else
      differ+=("'$case_args' (status $wstatus, Linux $lstatus)")
    fi
  done
  if ((${#differ[@]} == 0)); then
    pass "$tag veltrane.exe under Wine: $same of ${#CLI_CASES[@]} commands print and exit as on Linux"
  else
    fail "$tag veltrane.exe differs from the Linux command: ${differ[*]}"
  fi

  # 14. The pinned bits of every entry point (tests/data/pinned_bits.txt):
  #     the C checker (tests/pinned/check_pinned.c), linked through the
  #     import library beside the installed DLL, matches every row.
  $triplet-gcc "${cflags[@]}" "$ROOT/tests/pinned/check_pinned.c" "$ROOT/tests/pinned/pinned_rows.c" \
    -I"$dir/prefix/include" -L"$dir/prefix/lib" -lveltrane -o "$dir/prefix/bin/check_pinned.exe" -static-libgcc
  cp "$ROOT/tests/data/pinned_bits.txt" "$dir/prefix/bin/pinned_bits.txt"
  status=0
  (cd "$dir/prefix/bin" && wine ./check_pinned.exe pinned_bits.txt) 2>&1 | tr -d '\r' >"$out/pinned.txt" || status=$?
  if [[ $status -eq 0 ]] && grep -q '^pinned: [1-9][0-9]* rows, ' "$out/pinned.txt"; then
    pass "$tag veltrane.dll under Wine: $(tail -1 "$out/pinned.txt")"
  else
    fail "$tag pinned bits (status $status):"
    head -22 "$out/pinned.txt" | cut -c1-200
  fi

  # 15. The O(n) method's rules above the crossover, with their
  #     log-weights (tests/large/large_bits.c): the same bits as the native
  #     libveltrane.so's.
  $triplet-gcc "${cflags[@]}" "$ROOT/tests/large/large_bits.c" \
    -I"$dir/prefix/include" -L"$dir/prefix/lib" -lveltrane -o "$dir/prefix/bin/large_bits.exe" -static-libgcc
  status=0
  (cd "$dir/prefix/bin" && wine ./large_bits.exe) 2>&1 | tr -d '\r' >"$out/large.txt" || status=$?
  if [[ $status -eq 0 ]] && cmp -s "$out/large.txt" "$BUILD/linux/large.txt"; then
    pass "$tag veltrane.dll under Wine: $(wc -l <"$out/large.txt") large rules (O(n) method, log-weights) with the bits of Linux"
  else
    fail "$tag large rules (status $status) differ from Linux:"
    diff "$out/large.txt" "$BUILD/linux/large.txt" | head -6 | cut -c1-200 || true
  fi
}

for arch in "${ARCHES[@]}"; do
  windows_stage "$arch"
done
wineserver -w

echo "$passed passed, $failed failed"
((failed == 0))
