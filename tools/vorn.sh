#!/usr/bin/env bash
# One entry point for a fresh machine:
#   tools/vorn.sh run             install what is missing, build the program,
#                                 keep the settings of the last build, run it here
#   tools/vorn.sh test            install what is missing, build everything
#                                 (tests and benchmarks), run every test; then
#                                 build the tests again with the address and
#                                 undefined-behaviour sanitizers and run them
#                                 all a second time; fails if either run fails
#   tools/vorn.sh install [DIR]   build the program and install it into DIR
#                                 (default ~/.local/bin), keeping the settings
#                                 of a vorn already there; VORN.DOC and vorn.1
#                                 go to DIR/../share/doc/vorn and
#                                 DIR/../share/man/man1
# VORN_BUILD_DIR names the build folder (default build/ in the repository),
# VORN_SANITIZE_DIR the sanitizer's (default build-sanitize/ beside it).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORN_BUILD_DIR:-$here/build}"
sanitize_build="${VORN_SANITIZE_DIR:-$here/build-sanitize}"

# pkg-config finds cairo and fontconfig for the PDF output; groff-base lints the man page;
# poppler-utils reads PDFs back in the tests.
packages=(cmake g++ make pkg-config libncurses-dev libgtest-dev libasound2-dev tmux groff-base
          libcairo2-dev libfontconfig-dev fontconfig fonts-dejavu-core poppler-utils)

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

configure() {
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# Two builds at once in one folder (two terminals, tests that install)
# take turns.
lock_build() {
  mkdir -p "${1:-$build}"
  exec 9>"${1:-$build}/.build-lock"
  flock 9
}
unlock_build() { flock -u 9; exec 9>&-; }

# Only the program: a first start should not wait for the tests.
build_program() {
  lock_build
  [ -f "$build/CMakeCache.txt" ] || configure
  cmake --build "$build" -j "$(nproc)" --target vorn
  unlock_build
}

build_all() {
  lock_build
  configure -DVORN_BENCH=ON
  cmake --build "$build" -j "$(nproc)"
  unlock_build
}

# The second run: unoptimised (quicker to build), no benchmarks; the one
# suppression is the ncurses leak built into each binary.
# Called after ||, where set -e does not act: each step is checked here.
test_sanitized() {
  lock_build "$sanitize_build"
  cmake -S "$here" -B "$sanitize_build" -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON -DVORN_BENCH=OFF >/dev/null &&
    cmake --build "$sanitize_build" -j "$(nproc)" || { unlock_build; return 1; }
  unlock_build
  (cd "$sanitize_build" && ctest --output-on-failure -j "$(nproc)" </dev/null)
}

# The options and label lines live inside the program file, so a new build
# starts with the defaults; the new program takes them over from the old.
carry_settings() {
  local old="$1" new="$2"
  cmp -s "$old" "$new" && return 0
  "$new" --settings-from "$old"
}

case "${1:-run}" in
  run)
    install_missing
    # The copy stays in the build folder until the settings are carried, so
    # a failed build loses nothing: the next run carries them from it.
    kept="$build/vorn.previous"
    [ -x "$build/vorn" ] && cp -p "$build/vorn" "$kept"
    build_program
    if [ -e "$kept" ]; then
      if carry_settings "$kept" "$build/vorn"; then
        rm -f "$kept"
      else
        echo "vorn.sh: the settings of the last build are kept in $kept" >&2
      fi
    fi
    exec "$build/vorn"
    ;;
  test)
    install_missing
    build_all
    status=0
    (cd "$build" && ctest --output-on-failure -j "$(nproc)" </dev/null) || status=1
    # Run even when the first failed, so one run shows every fault.
    test_sanitized || status=1
    exit "$status"
    ;;
  install)
    dest="${2:-$HOME/.local/bin}"
    install_missing
    build_program
    mkdir -p "$dest"
    dest="$(cd "$dest" && pwd)"
    # Beside DIR, as in a prefix: ~/.local/bin -> ~/.local/share.
    share="$(dirname "$dest")/share"
    # Put together beside the target and moved in with one rename, so a
    # running or failed install never leaves half a program.
    new="$(mktemp "$dest/.vorn-install.XXXXXX")"
    trap 'rm -f "$new"' EXIT
    cp "$build/vorn" "$new"
    chmod 0755 "$new"
    if [ -e "$dest/vorn" ]; then
      if ! carry_settings "$dest/vorn" "$new"; then
        echo "vorn.sh: $dest/vorn was left as it is" >&2
        exit 1
      fi
      echo "Kept the options and label lines of $dest/vorn"
    fi
    mv -f "$new" "$dest/vorn"
    trap - EXIT
    install -D -m 0644 "$here/VORN.DOC" "$share/doc/vorn/VORN.DOC"
    install -D -m 0644 "$here/vorn.1" "$share/man/man1/vorn.1"
    echo "Installed $dest/vorn, $share/doc/vorn/VORN.DOC and $share/man/man1/vorn.1"
    case ":$PATH:" in
      *":$dest:"*) ;;
      *) echo "Note: $dest is not in your PATH" ;;
    esac
    ;;
  *)
    echo "usage: $0 [run | test | install [DIR]]" >&2
    exit 2
    ;;
esac
