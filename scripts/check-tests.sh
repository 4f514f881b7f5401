#!/usr/bin/env bash
# Fails when the test suite breaks one of its own rules:
# - a test's name or printed parameter is raw bytes (they hold pointers, so they change from run
#   to run and break `ctest -R`): give the case's struct a `name` and a PrintTo;
# - a fixture derives from GoogleTest's own base instead of ProcessFixture (tests/support/), so it
#   would not start from a fresh process state.
#   scripts/check-tests.sh TEST_BINARY
set -euo pipefail
binary=${1:?usage: check-tests.sh TEST_BINARY}
cd "$(dirname "$0")/.."
status=0
if bad=$("$binary" --gtest_list_tests | grep -E -- '-byte object <'); then
  echo "parameterised tests without a readable name:" >&2
  echo "$bad" >&2
  status=1
fi
if bad=$(grep -rnE 'public (::)?testing::(Test|TestWithParam)\b' tests | grep -v '^tests/support/process_fixture.h:'); then
  echo "fixtures that do not derive from ProcessFixture:" >&2
  echo "$bad" >&2
  status=1
fi
exit $status
