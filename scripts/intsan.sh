#!/usr/bin/env bash
# The whole test suite under clang's integer checks (the intsan preset): signed and unsigned
# overflow, shifts, division by zero and implicit conversions that change a value, each
# one stopping the process that meets it (-fno-sanitize-recover=all). Code that wraps
# around on purpose is named, with its reason, in scripts/intsan-ignorelist.txt or marked
# where it stands.
#
#   scripts/intsan.sh [JOBS]      (default 4: builds and tests run that many at once)
#
# Besides ctest's verdict, the log of every test is searched for a report: a test that
# passes on a pattern of its output would not see its process stop.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${1:-4}"
scripts/setup.sh
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.ubsan_standalone-x86_64.a >/dev/null 2>&1; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get install -y -qq --no-install-recommends clang libclang-rt-dev
fi
start=$(date +%s)
cmake --preset intsan >/dev/null
cmake --build --preset intsan -j "$jobs"
built=$(date +%s)
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
ctest --preset intsan -j "$jobs" || status=$?
log=build/intsan/Testing/Temporary/LastTest.log
reports=$(grep -c 'runtime error:' "$log" || true)
if [ "$reports" -gt 0 ]; then
  echo "intsan: $reports integer report(s):"
  grep 'runtime error:' "$log" | sort | uniq -c | sort -rn | head -n 40
  status=1
fi
end=$(date +%s)
echo "intsan: build $((built - start)) s, tests $((end - built)) s, $reports report(s)"
exit "$status"
