# Sourced by the scripts that run the Windows programs under Wine (scripts/test-windows.sh,
# bench/run.sh) from the project's folder: a Wine prefix of our own, made without questions (no
# Mono or Gecko download, no windows). `wine_ready` keeps one Wine server up until the caller's
# `wineserver -k`, so that each program starts in a fraction of a second instead of bringing a
# server up and down every time.
export WINEPREFIX=$PWD/build-win/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# `wine_prefix_made DIR` makes the prefix DIR when it is not there, as a copy of a prefix that
# Wine made once (build-win/wine-template, never run in): each of the test stages' three
# prefixes made by Wine itself took a quarter of a minute and 8 processor-seconds, a copy takes
# a fraction of a second. The template is made without Wine's menu builder, so that no prefix
# adds entries to this machine's menus.
wine_prefix_made() {
  local prefix=$1 template=$PWD/build-win/wine-template
  [ -f "$prefix/system.reg" ] && return 0
  mkdir -p build-win
  (
    flock 9
    if [ ! -f "$template/system.reg" ]; then
      rm -rf "$template"
      WINEPREFIX=$template WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" wineboot --init >/dev/null 2>&1 || true
      WINEPREFIX=$template wineserver -w
    fi
  ) 9>build-win/wine-template.lock
  rm -rf "$prefix" "$prefix.copying"
  cp -a "$template" "$prefix.copying"
  mv "$prefix.copying" "$prefix"
}

wine_ready() {
  wine_prefix_made "$WINEPREFIX"
  wineserver -p || true  # a server of this prefix already up (exit 2) is kept as it is
  # Wine's own services (services.exe and the rest) start with the first program and keep its
  # output open: started by a test, they would hold ctest's pipe and ctest would wait on them. A
  # command interpreter waiting on a pipe of ours starts them apart and keeps them up until the end.
  exec {wine_hold}> >(wine cmd.exe >/dev/null 2>&1)
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1
}
