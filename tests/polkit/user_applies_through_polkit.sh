#!/usr/bin/env bash
# A normal user applies a profile to this computer through the real pkexec and polkitd: the
# program runs as the user, pkexec asks polkitd about the program's own action (granted to the
# test user by a rule, as an administrator's authentication would), and the helper changes the
# kernel value, the MTU and the drop-in. Everything happens in network and mount namespaces this
# script makes: a copy of /etc, /run, /var/lib and /etc/sysctl.d in memory, an overlay for the
# helper's installed place, a private system bus. Nothing reaches the machine.
#   tests/polkit/user_applies_through_polkit.sh BUILD_DIR
# Exit 0: passed; 77: skipped (not root, no polkitd/pkexec/dbus, no namespaces); else failed.
set -u
build=${1:?build folder}
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }
[ "$(id -u)" -eq 0 ] || skip "needs root to make the namespaces"
for tool in /usr/bin/pkexec /usr/lib/polkit-1/polkitd dbus-daemon unshare setpriv ip strings; do
  command -v "$tool" >/dev/null 2>&1 || [ -x "$tool" ] || skip "$tool is missing"
done
if [ "${LINKPACE_IN_NAMESPACE:-}" != 1 ]; then
  work=$(mktemp -d /tmp/linkpace-polkit-XXXXXX)
  chmod 755 "$work"
  trap 'rm -rf "$work"' EXIT
  cmake --install "$build" --prefix "$work/prefix" >/dev/null 2>&1 || skip "cannot install the build into $work/prefix"
  chmod -R a+rX "$work/prefix"
  LINKPACE_IN_NAMESPACE=1 WORK="$work" unshare -mn "$0" "$build"
  exit $?
fi

W=$WORK
mount --make-rprivate / || skip "no private mounts"
mkdir -p "$W/etc" "$W/up" "$W/wk" "$W/home/lptest"
cp -a /etc/. "$W/etc/" && mount --bind "$W/etc" /etc || skip "no copy of /etc"
mount -t tmpfs -o mode=0755 tmpfs /run || skip "no private /run"
mount -t tmpfs -o mode=0755 tmpfs /var/lib || skip "no private /var/lib"
mkdir -p /etc/sysctl.d && mount -t tmpfs -o mode=0755 tmpfs /etc/sysctl.d || skip "no private /etc/sysctl.d"
mount -t sysfs sysfs /sys || skip "no sysfs of the namespace"
echo "lptest:x:4242:4242::$W/home/lptest:/bin/bash" >>/etc/passwd
echo "lptest:x:4242:" >>/etc/group
chown 4242:4242 "$W/home/lptest"

# The helper where the program names it, and the program's polkit action.
helper=$(strings -el "$W/prefix/bin/linkpace" | grep -o '/[^ ]*/linkpace-system-helper$' | head -n 1)
[ -n "$helper" ] || fail "the program names no helper"
# An overlay over the nearest folder that exists above the helper's place, so it can be put there.
above=$(dirname "$helper")
while [ ! -d "$above" ]; do above=$(dirname "$above"); done
case "$above" in / | /usr) skip "no folder to lay an overlay on for $helper" ;; esac
mount -t overlay overlay -o "lowerdir=$above,upperdir=$W/up,workdir=$W/wk" "$above" || skip "no overlay for $above"
mkdir -p "$(dirname "$helper")" && cp "$W/prefix/lib/linkpace/linkpace-system-helper" "$helper"
mkdir -p /usr/share/polkit-1/actions && mount -t tmpfs -o mode=0755 tmpfs /usr/share/polkit-1/actions ||
  skip "no private polkit actions"
cp "$W/prefix/share/polkit-1/actions/"*.policy /usr/share/polkit-1/actions/
mkdir -p /etc/polkit-1/rules.d
cat >/etc/polkit-1/rules.d/10-linkpace-test.rules <<'RULE'
polkit.addRule(function(action, subject) {
  if (action.id == "org.kestrune.linkpace.change-system" && subject.user == "lptest")
    return polkit.Result.YES;
});
RULE
mkdir -p /run/dbus
bus_pid=$(dbus-daemon --system --fork --nopidfile --print-pid) || skip "no system bus"
/usr/lib/polkit-1/polkitd --no-debug >"$W/polkitd.log" 2>&1 </dev/null &
polkitd_pid=$!
trap 'kill "$polkitd_pid" "$bus_pid" 2>/dev/null' EXIT
polkit_up=no
for _ in $(seq 200); do
  if dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.ListNames 2>/dev/null |
    grep -q org.freedesktop.PolicyKit1; then
    polkit_up=yes
    break
  fi
  sleep 0.1
done
[ "$polkit_up" = yes ] || skip "polkitd did not come up on the private bus: $(tail -n 3 "$W/polkitd.log")"
ip link set lo up && ip link add eth0 type veth peer name eth1 || skip "no veth interfaces"

mtu_before=$(cat /sys/class/net/eth0/mtu)
rmem_before=$(cat /proc/sys/net/ipv4/tcp_rmem)
as_user() {
  (cd "$W/home/lptest" && env -i HOME="$W/home/lptest" XDG_RUNTIME_DIR="$W/home/lptest" LANG=C.UTF-8 \
    PATH=/usr/bin:/bin setpriv --reuid=4242 --regid=4242 --init-groups "$@")
}
preview=$(as_user "$W/prefix/bin/linkpace" --this-computer --apply-profile dsl6000 --adapter eth0 --dry-run) ||
  fail "the preview failed: $preview"
out=$(as_user "$W/prefix/bin/linkpace" --this-computer --apply-profile dsl6000 --adapter eth0 2>&1)
status=$?
echo "$out"
[ "$status" -eq 0 ] || { tail -n 5 "$W/polkitd.log"; fail "the apply as the user ended with $status"; }

[ "$(cat /sys/class/net/eth0/mtu)" = 1492 ] || fail "eth0's MTU is $(cat /sys/class/net/eth0/mtu), not 1492 (was $mtu_before)"
[ "$(cat /proc/sys/net/ipv4/tcp_rmem)" != "$rmem_before" ] || fail "tcp_rmem did not change"
grep -q '^net.ipv4.tcp_rmem = ' /etc/sysctl.d/90-linkpace.conf || fail "no drop-in line"
[ "$(stat -c %U /etc/sysctl.d/90-linkpace.conf)" = root ] || fail "the drop-in is not root's"
backups=$(find /var/lib/linkpace/backups -mindepth 1 -maxdepth 1 -type d | wc -l)
[ "$backups" -ge 1 ] || fail "the helper kept no backup"
[ "$(stat -c %U:%a /var/lib/linkpace/backups)" = root:700 ] || fail "the backups are not root's alone"
# Every change the preview listed was made; the user's own files stayed the user's.
for line in $(echo "$preview" | grep -o 'net\.ipv4\.[a-z_]*' | sort -u); do
  grep -q "^$line = " /etc/sysctl.d/90-linkpace.conf || fail "$line listed but not in the drop-in"
done
[ -z "$(find "$W/home/lptest" ! -user lptest -print -quit)" ] || fail "a file in the user's home is not the user's"
echo "PASSED"
