# Sourced by the commands: a scratch directory for this run, exported as
# TMPDIR and removed however the run ends (an error, Ctrl-C, a hang-up or a
# kill), so that nothing a run made stays in /tmp.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ruxslab-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
export TMPDIR="$scratch"
