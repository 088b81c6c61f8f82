# Shared by scripts/run and scripts/test: installs what is missing, then configures a build folder.
# shellcheck shell=bash

VOSK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

VOSK_PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config
    libwxgtk3.2-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev libfreetype-dev libsndfile1-dev
    libfluidsynth-dev timgm6mb-soundfont libfaad-dev librtaudio-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    xvfb xauth
    fonts-noto-cjk xfonts-shinonome xfonts-wqy xfonts-baekmuk
    fonts-ipafont-gothic fonts-wqy-zenhei fonts-baekmuk fonts-dejavu-core
    imagemagick libgtk-3-dev
    librtmidi-dev
)

vosk_install_missing() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# vosk_configure BUILD_DIR [cmake args...]
vosk_configure() {
    local dir=$1
    shift
    if command -v ccache >/dev/null 2>&1; then
        # A fresh clone in another folder (as CI makes) still hits the cache.
        export CCACHE_BASEDIR="$VOSK_ROOT"
        export CCACHE_NOHASHDIR=1
    fi
    cmake -S "$VOSK_ROOT" -B "$dir" -G Ninja "$@"
}

# VOSK_JOBS caps the parallel jobs (a shared machine); by default every core.
vosk_jobs() {
    if [ -n "${VOSK_JOBS:-}" ]; then
        echo "$VOSK_JOBS"
    else
        nproc 2>/dev/null || echo 2
    fi
}
