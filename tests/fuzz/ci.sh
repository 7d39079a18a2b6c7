#!/usr/bin/env bash
# CI's fuzzing step: a clang tree of its own (build-fuzz) that builds only the fuzz targets,
# then every target for SECONDS on its corpus. When clang or libFuzzer cannot be installed the
# step says so and is skipped: that is no fault of the program's. A fault a target finds fails.
#   bash tests/fuzz/ci.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-30}

skip() {
  echo "fuzzing skipped: $*"
  exit 0
}

packages=(clang libclang-rt-dev) # libclang-rt-dev: libFuzzer and the sanitizers' run-time libraries
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  { $sudo apt-get update && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"; } ||
    skip "${missing[*]} cannot be installed"
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/p.cpp"
clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1 ||
  skip "clang++ cannot build a libFuzzer program here"

# Optimised a little for speed, with assertions and debug information for the reports.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -g" \
  -DLINKPACE_FUZZ=ON -DLINKPACE_TESTS=OFF -DLINKPACE_BENCHMARKS=OFF -DLINKPACE_WARNINGS_AS_ERRORS=OFF >/dev/null
cmake --build build-fuzz --target fuzzers --parallel "$(nproc)"
bash tests/fuzz/run-fuzzers.sh build-fuzz "$seconds"
