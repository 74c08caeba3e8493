#!/usr/bin/env bash
# One entry point for a fresh machine:
#   tools/vorn.sh run    install what is missing, build, run vorn here
#   tools/vorn.sh test   install what is missing, build, run every test
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORN_BUILD_DIR:-$here/build}"

packages=(cmake g++ make pkg-config libncurses-dev libgtest-dev libasound2-dev tmux
          libcairo2-dev fontconfig fonts-dejavu-core poppler-utils)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]} (run as root to install them)" >&2
    return 0
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq </dev/null
  apt-get install -y -qq "${missing[@]}" </dev/null
}

build_all() {
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)"
}

case "${1:-run}" in
  run)
    install_missing
    build_all
    exec "$build/vorn"
    ;;
  test)
    install_missing
    build_all
    cd "$build"
    ctest --output-on-failure -j "$(nproc)" </dev/null
    ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac
