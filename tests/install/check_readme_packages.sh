#!/usr/bin/env bash
# The README's one install command names exactly the packages scripts/packages.sh installs for
# the build and the program (BUILD_PACKAGES and RUN_PACKAGES): a package added to the lists and
# not to the README would leave a user's build to fail.
# check_readme_packages.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
. "$source_dir/scripts/packages.sh"
command=$(awk '/^sudo apt-get install/ {on = 1} on {print} on && !/\\$/ {exit}' "$source_dir/README.md")
[ -n "$command" ] || { echo "FAIL: the README has no 'sudo apt-get install' command"; exit 1; }
named=$(tr ' \\' '\n\n' <<<"$command" | grep -vE '^(|sudo|apt-get|install|--no-install-recommends)$' | sort -u)
listed=$(printf '%s\n' "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" | sort -u)
if [ "$named" != "$listed" ]; then
  echo "FAIL: the README's install command and scripts/packages.sh differ (< README, > lists):"
  diff <(echo "$named") <(echo "$listed")
  exit 1
fi
echo "the README's install command names the $(wc -l <<<"$listed") build and run-time packages"
