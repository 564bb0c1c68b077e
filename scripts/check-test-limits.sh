#!/usr/bin/env bash
# Fails when a test of the build would run without its time limit, or without
# the environment its test program gives it, and names each such test. The
# properties of discovered tests travel as one flat list, where one value
# lost shifts every name after it onto the wrong value: a property's name
# then shows as a label.
#
# It fails too when the build lists no test at all, or fewer of a test
# program's tests than the program itself holds (each PROGRAM given): a
# build that lost its tests would otherwise pass with nothing checked. So it
# does when it is given no PROGRAM, or not every *_tests program of the
# build's bin/: one registered by hand, not through
# lumivale_add_test_program, would go uncounted.
set -euo pipefail
usage="usage: check-test-limits.sh CTEST BUILD_DIR PROGRAM..."
CTEST="${1:?$usage}"
BUILD="${2:?$usage}"
shift 2

if [ $# = 0 ]; then
  echo "check-test-limits: no test program given, so none of $BUILD's would be counted ($usage)"
  exit 1
fi

ungiven=""
for built in "$BUILD"/bin/*_tests; do
  [ -f "$built" ] || continue
  given=0
  for program in "$@"; do
    if [ "$program" -ef "$built" ]; then given=1; fi
  done
  [ "$given" = 1 ] || ungiven+="$built"$'\n'
done
if [ -n "$ungiven" ]; then
  printf '%s' "$ungiven"
  echo "check-test-limits: these test programs of $BUILD are not given, so their tests are not counted"
  exit 1
fi

listing="$("$CTEST" --test-dir "$BUILD" --show-only=json-v1)"
count="$(jq '.tests | length' <<<"$listing")"

if [ "$count" = 0 ]; then
  echo "check-test-limits: $BUILD lists no test"
  exit 1
fi

missing=""
for program in "$@"; do
  # Test names are the indented lines; a parameterised one carries a comment.
  held="$("$program" --gtest_list_tests | grep -c '^  [^ ]' || true)"
  listed="$(jq --arg program "$program" '[.tests[] | select((.command // [])[0] == $program)] | length' <<<"$listing")"
  if [ "$held" = 0 ] || [ "$listed" -lt "$held" ]; then
    missing+="$program: $listed of its $held tests listed"$'\n'
  fi
done

if [ -n "$missing" ]; then
  printf '%s' "$missing"
  echo "check-test-limits: tests of $BUILD are missing"
  exit 1
fi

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

if [ -n "$problems" ]; then
  echo "$problems"
  echo "check-test-limits: $(wc -l <<<"$problems") problems in the $count tests of $BUILD"
  exit 1
fi

echo "check-test-limits: each of the $count tests of $BUILD has its time limit and environment"
