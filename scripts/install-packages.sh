# Sourced by scripts/test and scripts/run: installs the Debian packages of scripts/packages.txt
# that this machine lacks (nothing when all are there).
qn_install_packages() {
    local list missing=()
    list="$(dirname "${BASH_SOURCE[0]}")/packages.txt"
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$pkg")
    done <"$list"
    [[ ${#missing[@]} -eq 0 ]] && return 0
    echo "Installing: ${missing[*]}"
    # sudo drops DEBIAN_FRONTEND from the environment, so it goes on the command line through env.
    local sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}
