#!/bin/bash
# Whole-process speed of the command line, as a user runs it: each command started as its own
# process, its output to a file, in alternation with its yardstick over several rounds; the
# medians of the wall-clock times, the peak memory of each command, and their ratios.
#
#   --check-hosts on a hosts file of 250,000 lines as block lists come ("0.0.0.0 name" lines
#   with comments), less the same command on the stock file, beside "wc -l" on the same file.
#   --this-computer --clean cache --browser firefox --preview over a Firefox cache2 folder of
#   100,000 small files in a temporary HOME, beside BleachBit's "--preview firefox.cache" on
#   the same files (when bleachbit is installed: Debian package "bleachbit"). The program finds
#   the home through the user database, so it runs in a mount namespace of its own, with the
#   temporary home mounted over root's (unshare from util-linux, user namespaces allowed).
#
# Run from anywhere after building the program (needs /usr/bin/time, Debian package "time",
# and python3 to make the files):
#   tests/bench/whole_process.sh [rounds] [path to the built linkpace]
# Defaults: 5 rounds, build/bin/linkpace of this checkout. Nothing outside a temporary folder
# is written; it is removed at the end. Speed is judged on a quiet machine: other work on it
# shows in the times, less in their ratios.
set -eu

rounds=${1:-5}
here=$(cd "$(dirname "$0")/../.." && pwd)
linkpace=${2:-$here/build/bin/linkpace}
[ -x "$linkpace" ] || { echo "no program at $linkpace: build the target linkpace first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/linkpace-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

# The program's own data and runtime folders stay in the temporary folder.
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 LC_ALL=
unset LINKPACE_MACHINE DISPLAY WAYLAND_DISPLAY XDG_CACHE_HOME XDG_CONFIG_HOME 2>/dev/null || true
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# --- the files ------------------------------------------------------------------------------

machine="$work/machine"
"$linkpace" --machine "$machine" --check-hosts >/dev/null 2>&1 || true # makes the machine folder
hosts=$(find "$machine" -ipath '*/system32/drivers/etc/hosts' | head -n 1)
[ -n "$hosts" ] || { echo "the machine folder holds no hosts file" >&2; exit 1; }
cp "$hosts" "$work/hosts.stock"
awk 'BEGIN {
    print "# Block list\n# one name a line, sent nowhere\n127.0.0.1 localhost\n::1 localhost"
    for (i = 5; i <= 250000; i++) {
        if (i % 100 == 0) print "# section " i
        else if (i % 50 == 0) print ""
        else printf "0.0.0.0 ad%d.tracker%d.example\n", i, i % 1000
    }
}' >"$work/hosts.big"

home="$work/home"
python3 - "$home" <<'PY'
import hashlib, os, sys
home = sys.argv[1]
profile = "bench0000.default-release"
root = os.path.join(home, ".mozilla", "firefox")
os.makedirs(os.path.join(root, profile))
with open(os.path.join(root, "profiles.ini"), "w") as ini:
    ini.write("[Profile0]\nName=default-release\nIsRelative=1\nPath=%s\nDefault=1\n\n"
              "[General]\nStartWithLastProfile=1\nVersion=2\n" % profile)
with open(os.path.join(root, profile, "prefs.js"), "w") as prefs:
    prefs.write('user_pref("browser.startup.page", 1);\n')
entries = os.path.join(home, ".cache", "mozilla", "firefox", profile, "cache2", "entries")
os.makedirs(entries)
for i in range(100000):
    name = hashlib.sha1(str(i).encode()).hexdigest().upper()
    with open(os.path.join(entries, name), "wb") as f:
        f.write(b"x" * (200 + i % 1800))
for extra in ("index", "doomed", "trash"):
    path = os.path.join(entries, "..", extra)
    if extra == "index":
        open(path, "wb").write(b"\0" * 4096)
    else:
        os.makedirs(path, exist_ok=True)
PY

# --- measuring ------------------------------------------------------------------------------

# run NAME COMMAND...: one run, its output to a file; appends "seconds kilobytes" to NAME.times.
# The time is bash's clock in microseconds around the run, with nothing started to read it
# (time's own is in hundredths, too coarse for wc); the peak memory is time's.
run() {
    local name=$1 start end
    shift
    start=$EPOCHREALTIME
    /usr/bin/time -f "%M" -o "$work/last" "$@" >"$work/$name.out" 2>"$work/$name.err" || true
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" -v kb="$(tail -n 1 "$work/last")" 'BEGIN { printf "%.4f %s\n", e - s, kb }' \
        >>"$work/$name.times"
}

median() { # column of NAME.times
    sort -n -k"$2" "$work/$1.times" | awk -v c="$2" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The program takes the home of the user who started it from the user database, not from HOME:
# in a mount namespace of its own (as root of a user namespace, so no privilege is needed where
# those are allowed) the temporary home is mounted over root's, and the program started as root.
roothome=$(getent passwd 0 | cut -d: -f6)
unshare --mount --map-root-user true 2>/dev/null ||
    { echo "needs unshare --mount --map-root-user (user namespaces) for the clean preview" >&2; exit 1; }

have_bleachbit=false
command -v bleachbit >/dev/null 2>&1 && have_bleachbit=true

for r in $(seq "$rounds"); do
    cp "$work/hosts.stock" "$hosts"
    run hosts-stock "$linkpace" --machine "$machine" --check-hosts
    cp "$work/hosts.big" "$hosts"
    run hosts-big "$linkpace" --machine "$machine" --check-hosts
    run wc wc -l "$work/hosts.big"
    run clean unshare --mount --map-root-user sh -c \
        'mount --bind "$1" "$2" && HOME="$2" exec "$3" --this-computer --clean cache --browser firefox --preview' \
        sh "$home" "$roothome" "$linkpace"
    if $have_bleachbit; then
        run bleachbit env HOME="$home" bleachbit --preview firefox.cache
    fi
done

rows=$(grep -c '	' "$work/clean.out" || true)
echo "rounds: $rounds; the preview listed $rows rows"
printf '%-46s %10s %12s\n' "command" "median s" "peak KB"
for name in hosts-stock hosts-big wc clean bleachbit; do
    [ -f "$work/$name.times" ] || continue
    printf '%-46s %10s %12s\n' "$name" "$(median "$name" 1)" "$(median "$name" 2)"
done
awk -v big="$(median hosts-big 1)" -v stock="$(median hosts-stock 1)" -v wc="$(median wc 1)" 'BEGIN {
    above = big - stock
    ratio = (wc > 0) ? above / wc : 0
    printf "check-hosts above the stock file: %.3f s = %.1f x wc -l (goal: at most 20 x)\n", above, ratio
}'
if $have_bleachbit; then
    awk -v l="$(median clean 1)" -v b="$(median bleachbit 1)" -v lm="$(median clean 2)" -v bm="$(median bleachbit 2)" 'BEGIN {
        speed = (l > 0) ? b / l : 0
        memory = (bm > 0) ? 100 * lm / bm : 0
        printf "clean preview: BleachBit takes %.1f x as long (goal: at least 5 x)\n", speed
        printf "clean preview memory: %.0f%% of BleachBit (goal: at most 100%%)\n", memory
    }'
else
    echo "bleachbit is not installed: the clean preview has no yardstick"
fi
