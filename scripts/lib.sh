# Shared by scripts/demo, scripts/test and scripts/pocketsim: installs what a
# fresh machine lacks and configures and builds incrementally.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian packages the build, the tests and the device need.
PACKAGES=(cmake ninja-build g++ clang libgtest-dev libgmock-dev libbenchmark-dev
          libfreetype-dev libpng-dev zlib1g-dev fonts-wine fonts-dejavu-core libsdl2-dev xvfb xdotool
          libboost-dev)

ensure_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    install_packages "${missing[@]}"
}

# The browser test of pocketsim --serve: the distribution's Chromium, Node.js
# and npm (looked for as commands, since Node.js may come from elsewhere with
# npm inside), and playwright-core from the npm registry in tools/web, never
# installed globally.
ensure_browser_tools() {
    local missing=()
    command -v chromium >/dev/null 2>&1 || missing+=(chromium)
    command -v node >/dev/null 2>&1 || missing+=(nodejs)
    command -v npm >/dev/null 2>&1 || missing+=(npm)
    install_packages "${missing[@]}"
    local web="$ROOT/tools/web"
    local want have
    want=$(node -p "require('$web/package.json').dependencies['playwright-core']")
    have=$(node -p "try { require('$web/node_modules/playwright-core/package.json').version } catch { '' }")
    [ "$want" = "$have" ] && return 0
    echo "Installing playwright-core $want into tools/web/node_modules"
    if ! (cd "$web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null); then
        # The browser test then says it is skipped; the rest of the suite runs.
        echo "warning: npm could not install playwright-core into $web/node_modules" >&2
        return 1
    fi
}

# install_packages PACKAGE...: installs those through apt, or says how.
install_packages() {
    local missing=("$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
            echo "error: these packages are missing and this user cannot install them: ${missing[*]}" >&2
            echo "       run: apt-get install -y ${missing[*]}" >&2
            exit 1
        fi
    fi
    if ! { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null; }; then
        echo "error: could not install: ${missing[*]}" >&2
        echo "       run: apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
}

# configure DIR [cmake options...]: configures once, then leaves it to Ninja.
configure() {
    local dir="$1"; shift
    if [ ! -f "$ROOT/$dir/build.ninja" ]; then
        local werror=OFF
        [ -n "${CI:-}" ] && werror=ON
        cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja -DZEM_WERROR=$werror "$@" >/dev/null
    fi
}

# The AddressSanitizer build (clang, UBSan too, the fuzz targets): the parsers,
# the scenarios and the monkey run there.
configure_asan() {
    configure build-asan -DZEM_SANITIZE=address -DZEM_BENCH=OFF -DZEM_FUZZ=ON -DZEM_SERVE=OFF \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
}

build() {
    local dir="$1"; shift
    cmake --build "$ROOT/$dir" -- -j2 "$@"
}
