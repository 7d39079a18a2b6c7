#!/usr/bin/env bash
# Sets everything up and starts Linkpace on its default machine folder
# ($XDG_DATA_HOME/linkpace/machine, made from data/machine at the first start).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec build/bin/linkpace "$@"
