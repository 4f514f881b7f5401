#!/usr/bin/env bash
# Fails when a test's name or printed parameter is raw bytes (which hold pointers, so they change
# from run to run and break `ctest -R`). Give the case's struct a `name` and a PrintTo.
set -euo pipefail
binary=${1:?usage: check-test-names.sh TEST_BINARY}
if bad=$("$binary" --gtest_list_tests | grep -E -- '-byte object <'); then
  echo "parameterised tests without a readable name:" >&2
  echo "$bad" >&2
  exit 1
fi
