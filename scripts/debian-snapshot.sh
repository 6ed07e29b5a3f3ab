#!/usr/bin/env bash
# Gives debian/changelog an entry of the checkout's version when that is not the version of its
# latest entry (cmake/KivVersion.cmake: <release>+git<N>.<hash> past the release tag), so that
# packages built from a commit between releases say so.
# Usage: debian-snapshot.sh [VERSION [DATE]], by default those of the checkout's HEAD.
# It changes debian/changelog: run it in a copy of the checkout (scripts/package-test.sh does), or
# restore the file after the build.
set -euo pipefail
cd "$(dirname "$0")/.."
version=${1:-$(cmake -P cmake/KivVersion.cmake)}-1
current=$(dpkg-parsechangelog -S Version)
[ "$version" != "$current" ] || exit 0
maintainer=$(sed -n 's/^Maintainer: //p' debian/control)
source=$(dpkg-parsechangelog -S Source)
# The commit's own date, so that two builds of one commit make the same packages.
date=${2:-$(git log -1 --format=%aD)}
{
  printf '%s (%s) UNRELEASED; urgency=medium\n\n' "$source" "$version"
  printf '  * A build between releases, past %s: CHANGELOG.md lists its changes\n' "$current"
  printf '    under [Unreleased].\n\n'
  printf ' -- %s  %s\n\n' "$maintainer" "$date"
  cat debian/changelog
} >debian/changelog.new
mv debian/changelog.new debian/changelog
