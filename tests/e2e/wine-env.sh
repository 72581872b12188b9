# Wine and a virtual X display for running the Windows programs. Source it, then call
# wine_env_start; everything is removed again when the shell exits.
#
#   source tests/e2e/wine-env.sh
#   wine_env_start                      # fresh prefix, Xvfb, DISPLAY, WINEPREFIX exported
#   wine_env_map_drive d /some/dir      # the directory becomes drive D:
#   "$WINE" 'D:\SETUP.EXE'
#
# Creating a prefix takes 10 to 20 seconds. When SETUP_WINE_TEMPLATE names a prefix made by
#   bash tests/e2e/wine-env.sh --prepare DIR
# each run starts from a private copy of it instead (the Windows system files are shared as
# hard links, everything else is copied), which takes well under a second.

WINE=${WINE:-/usr/lib/wine/wine}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}

# Windows-1252 as Wine's ANSI code page, quiet Wine, no desktop integration.
export LANG=C.UTF-8
unset LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"

WINE_ENV_DIR=
WINE_ENV_XVFB_PID=

wine_env_log() { echo "wine-env: $*" >&2; }

# Starts Xvfb on a display it picks itself and exports DISPLAY.
wine_env_start_display() {
  local display_file="$WINE_ENV_DIR/display" i
  Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$display_file" >/dev/null 2>&1 &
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
    --remove)
      [ -n "${2:-}" ] || { echo "usage: $0 --remove DIR" >&2; exit 2; }
      if [ -d "$2" ]; then
        WINEPREFIX=$2 timeout 20 "$WINESERVER" -k >/dev/null 2>&1
        rm -rf "$2"
      fi
      ;;
    *)
      echo "usage: source $0, or $0 --prepare DIR | --remove DIR" >&2
      exit 2
      ;;
  esac
fi
