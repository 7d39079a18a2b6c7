#!/usr/bin/env bash
# Runs every fuzz target of a fuzzing tree for SECONDS on its corpus: the seeds from the
# shipped data, grown by what earlier runs found (kept in BUILD/fuzz/corpus). Ends with an
# error when a target finds a crash, a leak, a hang or runs out of memory, and names the input
# that shows it (kept in BUILD/fuzz/findings).
#   bash tests/fuzz/run-fuzzers.sh BUILD [SECONDS] [TARGET...]
set -uo pipefail
build=$(cd "${1:?usage: run-fuzzers.sh BUILD [SECONDS] [TARGET...]}" && pwd)
seconds=${2:-30}
shift 2 2>/dev/null || shift $#
list="$build/tests/fuzz/fuzzers.txt"
[ -f "$list" ] || { echo "no fuzz targets in $build: configure it with -DLINKPACE_FUZZ=ON" >&2; exit 2; }
targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(grep -v '^$' "$list")

work="$build/fuzz"
mkdir -p "$work/corpus" "$work/findings" "$work/logs" "$work/home"
# The targets work in folders of their own; nothing of the computer's own is touched.
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=
export XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache"
export TMPDIR="$work/home/tmp"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0"
mkdir -p "$TMPDIR"

failed=()
for name in "${targets[@]}"; do
  exe="$build/tests/fuzz/$name"
  corpus="$work/corpus/$name"
  mkdir -p "$corpus" "$work/findings/$name"
  while IFS= read -r seed; do
    [ -f "$seed" ] && cp -f "$seed" "$corpus/seed-$(sha1sum <"$seed" | cut -c1-16)"
  done <"$build/tests/fuzz/$name.seeds"
  log="$work/logs/$name.log"
  if [ ! -x "$exe" ]; then
    echo "$name: not built" >&2
    failed+=("$name")
    continue
  fi
  if "$exe" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -print_final_stats=1 \
      -artifact_prefix="$work/findings/$name/" "$corpus" >"$log" 2>&1; then
    stats=$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE|INITED)' "$log" | tail -1)
    echo "$name: ok, $(sed -E 's/^#([0-9]+)[[:space:]]+[A-Z]+[[:space:]]+/\1 runs, /' <<<"$stats")"
  else
    failed+=("$name")
    echo "$name: FOUND A FAULT (log $log, input in $work/findings/$name/)"
    grep -v -E '^#[0-9]+' "$log" | tail -60
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing: ${#targets[@]} targets ran ${seconds} s each without a fault"
