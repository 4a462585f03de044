# Sourced by the scripted tests: a private settings home, data folder, runtime folder and
# machine root for one run of the program, all under $work, which is removed at exit.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
export QN_MACHINE_ROOT="$work/machine"
mkdir -p "$XDG_RUNTIME_DIR" "$QN_MACHINE_ROOT"
chmod 700 "$XDG_RUNTIME_DIR"
# The script lines that answer one Select Project dialog with the installed blank portrait page
# (the Blank Projects page, the ninth layout by name, Open Project); the command that shows the
# dialog follows them, or they stand first for the program's first project.
blank_project_lines() {
    printf '%s\n' "dialog 26603 page 26617" "dialog 26603 choose 26621 8" "dialog 26603 click 26623"
}
