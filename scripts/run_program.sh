#!/usr/bin/env bash
# Starts what has been built so far.
set -euo pipefail
bin="$1"
shift
echo "Built:"
ls -1 "$bin" 2>/dev/null | sed 's/^/  /' || true
