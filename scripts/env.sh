# Shared settings of the build scripts (sourced, not run).
REPO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${LUMIVALE_BUILD_DIR:-$REPO_ROOT/build}"
FUZZ_BUILD_DIR="${LUMIVALE_FUZZ_BUILD_DIR:-$REPO_ROOT/build-fuzz}"
CACHE_ROOT="${LUMIVALE_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/lumivale}"

# ccache: CI clones into another folder, so paths are made relative to the repo.
export CCACHE_DIR="${CCACHE_DIR:-$CACHE_ROOT/ccache}"
export CCACHE_BASEDIR="$REPO_ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=time_macros
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"

JOBS="${LUMIVALE_JOBS:-$(nproc)}"

cmake_launcher_args() {
  if command -v ccache >/dev/null 2>&1; then
    echo "-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
  fi
}
