#!/usr/bin/env bash
# Fails when a test of the build would run without its time limit, or without
# the environment its test program gives it, and names each such test. The
# properties of discovered tests travel as one flat list, where one value
# lost shifts every name after it onto the wrong value: a property's name
# then shows as a label.
set -euo pipefail
CTEST="${1:?usage: check-test-limits.sh CTEST BUILD_DIR}"
BUILD="${2:?usage: check-test-limits.sh CTEST BUILD_DIR}"

listing="$("$CTEST" --test-dir "$BUILD" --show-only=json-v1)"

problems="$(jq -r '
  .tests[]
  | .name as $name
  | (.properties // []) as $properties
  | ([$properties[] | select(.name == "TIMEOUT") | .value] | first // 0) as $timeout
  | [$properties[] | select(.name == "LABELS") | .value[]] as $labels
  | [$properties[] | select(.name == "ENVIRONMENT") | .value[]] as $environment
  | (if $timeout > 0 then empty else "no time limit" end),
    ($labels[] | select(test("^[A-Z_]+$")) | "a label named \(.)"),
    (if ((.command // []) | any(startswith("--gtest_filter="))) and ($environment | any(startswith("LUMIVALE_TEST_DATA=")) | not)
     then "no LUMIVALE_TEST_DATA" else empty end)
  | "\($name): \(.)"' <<<"$listing")"

count="$(jq '.tests | length' <<<"$listing")"

if [ -n "$problems" ]; then
  echo "$problems"
  echo "check-test-limits: $(wc -l <<<"$problems") problems in the $count tests of $BUILD"
  exit 1
fi

echo "check-test-limits: each of the $count tests of $BUILD has its time limit and environment"
