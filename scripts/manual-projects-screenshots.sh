#!/usr/bin/env bash
# Screenshots of the projects tool bar, the options pages and the manage-projects dialog for
# the user guide, taken from the real program under Xvfb:
#   xvfb-run -a -s "-screen 0 1400x900x24" scripts/manual-projects-screenshots.sh [build]
# Needs xdotool and ImageMagick besides what scripts/install-deps.sh installs.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
out=$root/docs/manual

rm -rf /tmp/home; work=/tmp/home/anna; mkdir -p $work
mkdir -p "$work/Registers" "$work/home/Desktop"
cp -r "$root/resources/sample/." "$work/Registers/"
ini="$work/Quillan.ini"
template=$(<"$root/scripts/sample-settings.ini")
printf '%s\n' "${template//@PROJECT@/"$work/Registers"}" > "$ini"
cat >> "$ini" <<INI
[TMainForm\Projects]
Count=3
Item0=Baptisms 1790-1812
Item1=Letters
Item2=Register 1820
[TMainForm\Projects\Register 1820]
Description=Parish register, second volume
LastPictFile=$work/Registers/page-01-register.jpg
LastEditFile=$work/Registers/page-01-register.rtf
EachPhotoApart=1
SaveDontAsk=1
NumPixels2Move=61
TimerEnabled=1
TimerPaused=0
[TMainForm\Projects\Letters]
Description=Letters of the Verhoeven family
INI
sed -i 's/^ProjectName=.*//' "$ini"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
"$root/$build/bin/quillan" "-i$ini" "-pRegister 1820" &
pid=$!
sleep 8
win=$(xdotool search --pid $pid --onlyvisible --name Quillan | head -1)
echo "main $win"
xdotool windowfocus --sync "$win"
sleep 4
import -window root $work/main.png
xdotool key F11
sleep 3
opt=$(xdotool search --onlyvisible --name '^Options$' | head -1)
echo "options $opt"
for page in general image advanced language autocorrection pdf; do
  import -window "$opt" $out/options-$page.png
  xdotool key --window "$opt" ctrl+Tab
  sleep 1
done
xdotool key --window "$opt" Escape
sleep 1
xdotool windowfocus --sync "$win"
xdotool key ctrl+alt+m
sleep 3
man=$(xdotool search --onlyvisible --name '^Manage projects$' | head -1)
echo "manage $man"
import -window "$man" $out/manage-projects.png
kill $pid
convert $work/main.png -crop 430x44+466+60 +repage $out/projects-toolbar.png
