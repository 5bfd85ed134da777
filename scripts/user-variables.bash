# Sourced by scripts/demo and bench/run: leave_out_user_variables unsets in the calling shell every
# variable of tests/user_variables.txt, those of a user's shell that the driver and its libraries
# read (proxies, Kerberos, OpenSSL, unixODBC, the driver's registry folder...), so that the
# programs the script starts from then on run without them.
leave_out_user_variables() {
  local line name
  while IFS= read -r line || [[ -n $line ]]; do
    name=${line%%#*}
    name=${name//[[:space:]]/}
    [[ -n $name ]] && unset "$name"
  done <"$(dirname "${BASH_SOURCE[0]}")/../tests/user_variables.txt"
}
