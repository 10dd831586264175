# Shared by scripts/run and scripts/test: the compiler cache lives outside
# the clone so that a fresh clone on the same machine rebuilds fast; paths
# are hashed relative to the clone so that its folder does not matter.
export CCACHE_DIR="${CCACHE_DIR:-/var/cache/k7soft-ccache}"
mkdir -p "$CCACHE_DIR" 2>/dev/null || export CCACHE_DIR="$HOME/.cache/k7soft-ccache"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
# Sourced by hand as well as by the scripts: the clone is this file's
# parent folder either way, so that every clone shares the cache.
export CCACHE_BASEDIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_NOHASHDIR=true
# The tests' precompiled Qt headers are cached too; their timestamps and
# the macros they were built with are checked by the compiler itself.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
# A hit would otherwise hash the precompiled headers (hundreds of MB) again
# for every source: their hashes are kept by file identity and time.
export CCACHE_INODECACHE="${CCACHE_INODECACHE:-true}"
K7_JOBS="${K7_JOBS:-$(nproc)}"
