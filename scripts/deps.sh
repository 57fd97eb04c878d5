# Sourced by ./run and ./test: installs the Debian packages the build and the
# tests need when any is missing, through sudo when not root.
zapi_packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev
               libjpeg-dev libsqlite3-dev clang libclang-rt-14-dev python3-ezdxf
               pkgconf libfontconfig-dev fonts-wqy-microhei libcairo2-dev libshp-dev
               libpugixml-dev libssl-dev)

zapi_install_deps() {
    local missing=()
    for p in "${zapi_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq || true
    "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

zapi_jobs() { nproc 2>/dev/null || echo 4; }
