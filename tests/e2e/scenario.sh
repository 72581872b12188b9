# Helpers for the end-to-end scenarios. A scenario is a bash script that takes the Windows
# build directory as its argument, sources this file and runs one or more flows:
#
#   source "$(dirname "$0")/../scenario.sh"
#   e2e_begin "$1"                  # Wine, Xvfb, the sample medium with SETUP.EXE on D:
#   e2e_flow <<'FLOW'               # the driver acts as the user (see e2e_driver.exe --help)
#   launch D:\SETUP.EXE
#   window Willkommen
#   ...
#   FLOW
#
# Everything is removed when the scenario ends. A failed step ends the scenario with exit 1.

E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_SOURCE_ROOT=$(cd "$E2E_HERE/../.." && pwd)
# shellcheck source=wine-env.sh
source "$E2E_HERE/wine-env.sh"

E2E_FLOWS=0
# Longest a whole flow may take; each step of the driver has its own, shorter time-out.
E2E_FLOW_TIMEOUT=${E2E_FLOW_TIMEOUT:-300}

e2e_fail() {
  echo "e2e: FAILED: $*" >&2
  exit 1
}

# $1: the Windows build directory (SETUP.EXE, Setup32.dll, e2e_driver.exe).
# $2 (optional): the medium to copy; by default the sample medium with one more stock, of
# stock number 0, that must be left alone.
e2e_begin() {
  E2E_BUILD=$(cd "${1:?usage: scenario BUILD_DIR}" && pwd) || e2e_fail "no build directory $1"
  local medium=${2:-}
  [ -f "$E2E_BUILD/SETUP.EXE" ] || e2e_fail "$E2E_BUILD/SETUP.EXE is missing: build the win32 or win64 preset first"
  [ -f "$E2E_BUILD/e2e_driver.exe" ] || e2e_fail "$E2E_BUILD/e2e_driver.exe is missing"
  wine_env_check_program "$E2E_BUILD/SETUP.EXE" || e2e_fail "the build does not suit this Wine"
  wine_env_start || e2e_fail "no Wine environment"
  E2E_MEDIUM=$WINE_ENV_DIR/medium
  if [ -n "$medium" ]; then
    cp -r "$medium" "$E2E_MEDIUM" || e2e_fail "cannot copy the medium"
  else
    python3 "$E2E_SOURCE_ROOT/scripts/make-sample-medium.py" --held-back "$E2E_MEDIUM" || e2e_fail "cannot make the medium"
  fi
  cp "$E2E_BUILD/SETUP.EXE" "$E2E_MEDIUM/" || e2e_fail "cannot put SETUP.EXE on the medium"
  if [ -f "$E2E_BUILD/Setup32.dll" ]; then cp "$E2E_BUILD/Setup32.dll" "$E2E_MEDIUM/" || e2e_fail "cannot copy Setup32.dll"; fi
  wine_env_map_drive d "$E2E_MEDIUM" || e2e_fail "cannot map drive D:"
  E2E_DRIVE_C=$WINEPREFIX/drive_c
  echo "e2e: medium on D: is $E2E_MEDIUM"
}

# Runs the driver on the script read from standard input; ends the scenario when it fails.
e2e_flow() {
  E2E_FLOWS=$((E2E_FLOWS + 1))
  local script="$WINE_ENV_DIR/flow-$E2E_FLOWS.txt"
  cat >"$script"
  timeout "$E2E_FLOW_TIMEOUT" "$WINE" "$E2E_BUILD/e2e_driver.exe" "$(wine_env_windows_path "$script")" ||
    e2e_fail "flow $E2E_FLOWS (exit code $?)"
}

# "TYPE DATA" of value $2 of key $1 below HKEY_LOCAL_MACHINE, in the 32-bit view that the
# 32-bit program writes; empty when there is none. For example
#   e2e_registry_value 'SOFTWARE\Kelvaro\Version 2.0\Glasora' Pfad   ->   REG_SZ C:\Dorv\Glasora
# reg writes into a pipe in the OEM code page, 437 with the locale wine-env.sh sets.
e2e_registry_value() {
  timeout 60 "$WINE" reg query "HKLM\\$1" /v "$2" /reg:32 2>/dev/null | iconv -f CP437 -t UTF-8 | tr -d '\r' |
    sed -n "s/^ *$2 \{4\}\(REG_[A-Z_]*\) \{4\}\(.*\)\$/\1 \2/p"
}

e2e_expect_registry() {
  local actual
  actual=$(e2e_registry_value "$1" "$2")
  [ "$actual" = "$3" ] || e2e_fail "registry $1 / $2 is '$actual', expected '$3'"
  echo "e2e: registry $1 / $2 = $3"
}

e2e_expect_no_registry_key() {
  if timeout 60 "$WINE" reg query "HKLM\\$1" /reg:32 >/dev/null 2>&1; then e2e_fail "registry key $1 exists"; fi
  echo "e2e: no registry key $1"
}

# Directory $2 (a Unix path, e.g. "$E2E_DRIVE_C/Dorv/Glasora") holds exactly the tree $1.
e2e_expect_same_tree() {
  diff -r "$1" "$2" >/dev/null || e2e_fail "$2 differs from $1: $(diff -rq "$1" "$2" 2>&1 | head -5)"
  echo "e2e: $2 is a copy of $1"
}

# Runs SETUP.EXE from the medium with the arguments, with no user at the screen (a run
# without questions); its exit code in $code.
e2e_run_setup() {
  (cd "$E2E_MEDIUM" && timeout 120 "$WINE" 'D:\SETUP.EXE' "$@" >/dev/null 2>&1)
  code=$?
}

# $code is $1; $2 says which run.
e2e_expect_code() {
  [ "$code" = "$1" ] || e2e_fail "exit code $code, expected $1 ($2)"
  echo "e2e: exit code $1 ($2)"
}

# The lines of the log $E2E_LOG (a Unix path), without their time stamps.
e2e_log_texts() { cut -c21- "$E2E_LOG" | tr -d '\r'; }

# The log $E2E_LOG holds the line $1 (without its time stamp).
e2e_log_has() { e2e_log_texts | grep -qxF -- "$1" || e2e_fail "the log lacks: $1"; }

# The program files folder of the program's bitness, as Windows names it to the program.
e2e_program_files() {
  if [ "$(wine_env_arch)" = 32 ]; then echo 'Program Files (x86)'; else echo 'Program Files'; fi
}

e2e_expect_missing() {
  [ ! -e "$1" ] || e2e_fail "$1 exists"
  echo "e2e: $1 does not exist"
}

# Kilobytes that the stock directory $1 (a Unix path) needs on drive C: as the wizard counts
# them: every file takes its whole clusters plus one more, the sum is cut to kilobytes. Wine
# reports the host file system's block size as the cluster size.
e2e_stock_k() {
  local cluster
  cluster=$(stat -f -c %S "$E2E_DRIVE_C/") || e2e_fail "cannot read the cluster size of drive C:"
  find "$1" -type f -printf '%s\n' | awk -v c="$cluster" '{ t += (int($1 / c) + 1) * c } END { printf "%d\n", t / 1024 }'
}

# The Windows-1252 file $1 as a quoted text for a driver script (line breaks as \r and \n).
e2e_script_text() {
  python3 - "$1" <<'PY'
import sys
text = open(sys.argv[1], encoding="cp1252", newline="").read()
for a, b in (("\\", "\\\\"), ('"', '\\"'), ("\r", "\\r"), ("\n", "\\n"), ("\t", "\\t")):
    text = text.replace(a, b)
print('"' + text + '"')
PY
}

# Puts a stock of $1 small files in ten folders on the medium, first in Setup.ini (section
# "Gross", "Großbestand", stock number 4711), so that copying takes long enough to watch the
# copy page or cancel on it. Call it after e2e_begin and before the flow.
e2e_add_big_stock() {
  local files=$1 i dir
  for ((i = 0; i < files; i++)); do
    dir="$E2E_MEDIUM/Dorv/Gross/Teil$((i % 10))"
    [ -d "$dir" ] || mkdir -p "$dir" || e2e_fail "cannot make $dir"
    printf 'Planungsdatei %d\r\n' "$i" >"$dir/datei$i.dat" || e2e_fail "cannot write the big stock"
  done
  { printf '[Gross]\r\nKurzform=Gro\xdfbestand\r\nBestandsnummer=4711\r\n\r\n'; cat "$E2E_MEDIUM/Setup.ini"; } \
    >"$E2E_MEDIUM/Setup.ini.new" && mv "$E2E_MEDIUM/Setup.ini.new" "$E2E_MEDIUM/Setup.ini" ||
    e2e_fail "cannot add the big stock to Setup.ini"
}
