#!/usr/bin/env bash
# Builds the Debian package from the build folder (cpack -G DEB, into build/package).
# With --check it then installs the package with apt-get, as on a fresh Debian, starts both
# installed programs offscreen from their installed paths (--version, --help, commands and a
# short run of each window) and removes the package again.
#   bash scripts/package.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

# The package installs below /usr, and the program names its system helper by the place it is
# installed to (the polkit action names the same): the tree is built for that prefix first.
cmake -S . -B build -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build --parallel "$(nproc)"
rm -rf build/package
(cd build && cpack -G DEB -B "$root/build/package" >/dev/null)
deb=$(ls "$root"/build/package/linkpace_*.deb | head -n 1)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends Recommends
[ "${1:-}" = "--check" ] || exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
work=$(mktemp -d)
cleanup() {
  $sudo apt-get remove -y linkpace >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
$sudo apt-get install -y --no-install-recommends "$deb" >/dev/null

fail() {
  echo "package check failed: $*" >&2
  exit 1
}
export QT_QPA_PLATFORM=offscreen
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset LINKPACE_MACHINE

for program in /usr/bin/linkpace /usr/bin/qlang3-editor; do
  [ -x "$program" ] || fail "$program is not installed"
  "$program" --version || fail "$program --version"
  "$program" --help >/dev/null || fail "$program --help"
done
# The installed program finds its data in /usr/share/linkpace: the profiles' texts, the
# machine template (made into the user's machine folder on the first start) and the hosts check.
[ "$(/usr/bin/linkpace --list-profiles | wc -l)" -eq 11 ] || fail "linkpace --list-profiles"
status=0
/usr/bin/linkpace --check-hosts >/dev/null || status=$?
[ "$status" -le 2 ] || fail "linkpace --check-hosts ended with $status"
[ -f "$XDG_DATA_HOME/linkpace/machine/machine.ini" ] || fail "no machine folder made from the installed template"
/usr/bin/linkpace --apply-profile lan --dry-run >/dev/null || fail "linkpace --apply-profile lan --dry-run"

# The system helper lies where the program and the polkit action name it.
helper=/usr/lib/linkpace/linkpace-system-helper
[ -x "$helper" ] || fail "$helper is not installed"
grep -q "$helper" /usr/share/polkit-1/actions/org.kestrune.linkpace.change-system.policy ||
  fail "the polkit action does not name $helper"
strings -el /usr/bin/linkpace | grep -q "$helper\$" || fail "the program does not name $helper"

# Each window starts and keeps running until it is ended.
for program in /usr/bin/linkpace /usr/bin/qlang3-editor; do
  status=0
  timeout 8 "$program" >"$work/window.log" 2>&1 || status=$?
  [ "$status" -eq 124 ] || { cat "$work/window.log" >&2; fail "$program ended on its own with $status"; }
done

# The desktop knows both programs and the language files' type.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate /usr/share/applications/com.kestrune.Linkpace.desktop \
    /usr/share/applications/com.kestrune.qLang3Editor.desktop || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net /usr/share/metainfo/com.kestrune.Linkpace.metainfo.xml \
    /usr/share/metainfo/com.kestrune.qLang3Editor.metainfo.xml >/dev/null || fail "appstreamcli validate"
fi
[ -f /usr/share/mime/application/x-qlang3.xml ] || fail "the shared MIME database does not know application/x-qlang3"
echo "package check passed"
