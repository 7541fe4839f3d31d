# Debian packages the scripts need, and the installer they share. Source this file, then call
#   ensure_packages PACKAGE...
# It installs what is missing (as root, or through sudo without a password) or says what to install.

# Building and testing the program set (poppler-utils: the printer tests look at printed pages).
KR_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libexpat1-dev
                   libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core xauth xvfb xdotool
                   poppler-utils)

ensure_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
            sudo="sudo"
        else
            echo "Please run as root:  apt-get install -y --no-install-recommends ${missing[*]}" >&2
            exit 1
        fi
    fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq || true
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
