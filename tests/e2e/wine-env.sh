# Wine and a virtual X display for running the Windows programs. Source it, then call
# wine_env_start; everything is removed again when the shell exits.
#
#   source tests/e2e/wine-env.sh
#   wine_env_start                      # fresh prefix, Xvfb, DISPLAY, WINEPREFIX exported
#   wine_env_map_drive d /some/dir      # the directory becomes drive D:
#   "$WINE" 'D:\SETUP.EXE'
#
# The Wine is the one for the Windows build the tests drive (SETUP_WINE_ARCH, see
# wine_env_arch): the 32-bit loader for build/win32, wine64 for build/win64.
#
# Creating a prefix takes 10 to 20 seconds. When SETUP_WINE_TEMPLATE names a prefix made by
#   bash tests/e2e/wine-env.sh --prepare DIR
# each run starts from a private copy of it instead (the Windows system files are shared as
# hard links, everything else is copied), which takes well under a second.

WINE_ENV_LOADER_32=/usr/lib/wine/wine
WINE_ENV_LOADER_64=/usr/lib/wine/wine64
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}

wine_env_log() { echo "wine-env: $*" >&2; }

# Which Windows build the tests drive, 32 or 64: SETUP_WINE_ARCH when set, otherwise 32 where
# this machine runs the 32-bit Wine loader (tried by running it: some kernels cannot execute
# 32-bit programs at all, whatever their settings say), else 64 where wine64 runs.
wine_env_arch() {
  case "${SETUP_WINE_ARCH:-}" in
    32 | 64) echo "$SETUP_WINE_ARCH"; return 0 ;;
    "") ;;
    *) wine_env_log "SETUP_WINE_ARCH must be 32 or 64, not '$SETUP_WINE_ARCH'"; return 2 ;;
  esac
  if "$WINE_ENV_LOADER_32" --version >/dev/null 2>&1; then
    echo 32
  elif "$WINE_ENV_LOADER_64" --version >/dev/null 2>&1; then
    echo 64
  else
    wine_env_log "neither the 32-bit Wine ($WINE_ENV_LOADER_32) nor the 64-bit Wine ($WINE_ENV_LOADER_64) starts on this machine"
    return 1
  fi
}

# The Wine loader for a build of bitness $1.
wine_env_loader() {
  if [ "$1" = 64 ]; then echo "$WINE_ENV_LOADER_64"; else echo "$WINE_ENV_LOADER_32"; fi
}

# 32 or 64: the bitness of the Windows program $1, from its PE header.
wine_env_program_arch() {
  local header machine
  header=$(od -An -t u4 -j 60 -N 4 "$1" 2>/dev/null | tr -d ' ') || return 1
  [ -n "$header" ] || return 1
  machine=$(od -An -t x2 -j $((header + 4)) -N 2 "$1" 2>/dev/null | tr -d ' ')
  case $machine in
    014c) echo 32 ;;
    8664) echo 64 ;;
    *) return 1 ;;
  esac
}

# Fails with a clear line when the Windows program $1 is not of the bitness that Wine runs.
wine_env_check_program() {
  local arch wanted
  wanted=$(wine_env_arch 2>/dev/null) || { wine_env_arch >/dev/null; return 1; }
  arch=$(wine_env_program_arch "$1") || { wine_env_log "$1 is not a Windows program"; return 1; }
  [ "$arch" = "$wanted" ] && return 0
  wine_env_log "$1 is a $arch-bit build, but the Wine tests run the $wanted-bit build" \
    "(build/win$wanted; SETUP_WINE_ARCH chooses)"
  return 1
}

# Chosen once, quietly; wine_env_start says why when there is none.
if [ -z "${WINE:-}" ]; then
  WINE=
  if WINE_ENV_ARCH=$(wine_env_arch 2>/dev/null); then WINE=$(wine_env_loader "$WINE_ENV_ARCH"); fi
fi

# Windows-1252 as Wine's ANSI code page, quiet Wine, no desktop integration.
export LANG=C.UTF-8
unset LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"

WINE_ENV_DIR=
WINE_ENV_XVFB_PID=

# Starts Xvfb on a display it picks itself and exports DISPLAY. WINE_ENV_SCREEN sets the
# screen's size and depth (1280x1024x24 unless given).
wine_env_start_display() {
  local display_file="$WINE_ENV_DIR/display" i
  Xvfb -displayfd 9 -screen 0 "${WINE_ENV_SCREEN:-1280x1024x24}" -nolisten tcp 9>"$display_file" >/dev/null 2>&1 &
  WINE_ENV_XVFB_PID=$!
  for i in $(seq 1 100); do
    if [ -s "$display_file" ]; then
      export DISPLAY=":$(tr -d '[:space:]' <"$display_file")"
      return 0
    fi
    kill -0 "$WINE_ENV_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  wine_env_log "Xvfb did not start"
  return 1
}

# A new prefix in directory $1: wineboot, then wait until its server has finished.
wine_env_create_prefix() {
  local prefix=$1
  mkdir -p "$prefix"
  WINEPREFIX="$prefix" timeout 180 "$WINE" wineboot -i >/dev/null 2>&1 || { wine_env_log "wineboot failed"; return 1; }
  # Without a window manager, Wine waits up to two seconds for one whenever a managed window
  # is hidden or closed; windows it draws itself need no window manager.
  WINEPREFIX="$prefix" timeout 60 "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
    { wine_env_log "cannot configure the X11 driver"; return 1; }
  WINEPREFIX="$prefix" timeout 120 "$WINESERVER" -w || { wine_env_log "wineserver did not finish"; return 1; }
  touch "$prefix/.setup-ready"
}

# A private copy of the template prefix $1 in $2: hard links first, then real copies of every
# file outside the system folders below drive_c/windows (registry, user folders, ini files),
# so that a run never writes into the template.
wine_env_clone_prefix() {
  local template=$1 prefix=$2 file
  cp -al "$template" "$prefix" || return 1
  rm -f "$prefix/.setup-ready"
  while IFS= read -r -d '' file; do
    cp -p "$file" "$file.copy" && mv -f "$file.copy" "$file" || return 1
  done < <(find "$prefix" -type f ! -path "$prefix/drive_c/windows/*/*" -print0)
}

# Fresh prefix (or a copy of the template) and display; exports WINEPREFIX and DISPLAY.
wine_env_start() {
  [ -n "$WINE" ] || { wine_env_arch >/dev/null; return 1; }
  [ -x "$WINE" ] || { wine_env_log "no Wine at $WINE"; return 1; }
  WINE_ENV_DIR=$(mktemp -d "${TMPDIR:-/tmp}/setup-wine.XXXXXX") || return 1
  trap wine_env_cleanup EXIT
  trap 'exit 130' INT TERM
  wine_env_start_display || return 1
  export WINEPREFIX="$WINE_ENV_DIR/prefix"
  if [ -n "${SETUP_WINE_TEMPLATE:-}" ] && [ -e "$SETUP_WINE_TEMPLATE/.setup-ready" ]; then
    wine_env_clone_prefix "$SETUP_WINE_TEMPLATE" "$WINEPREFIX" || return 1
  else
    wine_env_create_prefix "$WINEPREFIX" || return 1
  fi
}

# Makes directory $2 drive $1 (a letter) of the prefix.
wine_env_map_drive() {
  local letter
  letter=$(echo "$1" | tr '[:upper:]' '[:lower:]')
  ln -sfn "$(cd "$2" && pwd)" "$WINEPREFIX/dosdevices/$letter:"
}

# The Windows path of a Unix path (through drive Z:).
wine_env_windows_path() {
  local path
  path=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  echo "Z:${path//\//\\}"
}

wine_env_cleanup() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    timeout 20 "$WINESERVER" -k >/dev/null 2>&1
    timeout 20 "$WINESERVER" -w >/dev/null 2>&1
  fi
  if [ -n "$WINE_ENV_XVFB_PID" ]; then
    kill "$WINE_ENV_XVFB_PID" 2>/dev/null
    wait "$WINE_ENV_XVFB_PID" 2>/dev/null
    WINE_ENV_XVFB_PID=
  fi
  if [ -n "$WINE_ENV_DIR" ]; then
    rm -rf "$WINE_ENV_DIR"
    WINE_ENV_DIR=
  fi
}

# Run as a program: --prepare DIR makes the template prefix, --remove DIR removes it.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -u
  case "${1:-}" in
    --prepare)
      [ -n "${2:-}" ] || { echo "usage: $0 --prepare DIR" >&2; exit 2; }
      target=$2
      rm -rf "$target"
      WINE_ENV_DIR=$(mktemp -d "${TMPDIR:-/tmp}/setup-wine.XXXXXX") || exit 1
      trap wine_env_cleanup EXIT
      wine_env_start_display || exit 1
      mkdir -p "$(dirname "$target")"
      export WINEPREFIX=$target
      wine_env_create_prefix "$target" || exit 1
      unset WINEPREFIX  # the template stays; only the display goes
      echo "wine-env: template prefix ready in $target"
      ;;
    --arch)
      # The bitness the tests drive and its loader: "32 /usr/lib/wine/wine".
      arch=$(wine_env_arch) || exit $?
      echo "$arch $(wine_env_loader "$arch")"
      ;;
    --remove)
      [ -n "${2:-}" ] || { echo "usage: $0 --remove DIR" >&2; exit 2; }
      if [ -d "$2" ]; then
        WINEPREFIX=$2 timeout 20 "$WINESERVER" -k >/dev/null 2>&1
        rm -rf "$2"
      fi
      ;;
    *)
      echo "usage: source $0, or $0 --arch | --prepare DIR | --remove DIR" >&2
      exit 2
      ;;
  esac
fi
