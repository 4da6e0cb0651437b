#!/usr/bin/env bash
# Starts Quillan on the bundled sample project with a settings file of its own (-i), so the
# user's real settings are never touched. The sample pages are copied into the build folder
# first, so transcriptions typed while trying Quillan out stay out of the source tree.
set -euo pipefail

build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
work="$root/$build/sample-run"
project="$work/project"
ini="$work/Quillan.ini"

if [ ! -d "$project" ]; then
  mkdir -p "$project"
  cp -r "$root/resources/sample/." "$project/"
  rm -f "$project/README.md"
fi

# A settings file that opens the first page, with one text file per image saved without
# asking when the image changes. Written once:
# later runs keep what the user changed.
if [ ! -f "$ini" ]; then
  cat > "$ini" <<INI
[TMainForm]
HelpFile=help.chm
ProgramVersion=2.6.0
EachPhotoApart=1
SaveDontAsk=1
LoadFilesOnStartup=1
LastPictFile=$project/page-01-register.jpg
LastEditFile=$project/page-01-register.rtf
CurrentImagePage=1
INI
fi

exec "$root/$build/bin/quillan" "-i$ini"
