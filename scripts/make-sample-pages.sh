#!/usr/bin/env bash
# Makes the sample project's page images in resources/sample/ from fonts and noise: pages
# that look like old handwritten and printed documents, with nothing downloaded. Run by
# hand when the samples change; its output is committed. Needs ImageMagick, exiftool,
# Ghostscript and the URW base fonts:
#   apt-get install imagemagick libimage-exiftool-perl ghostscript fonts-urw-base35
set -euo pipefail

out=$(cd "$(dirname "$0")/.." && pwd)/resources/sample
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

hand=Z003-MediumItalic
print=C059-Roman
ink='#3a2814'

# paper W H SEED OUT: aged paper with fibres, stains and darker edges.
paper() {
  convert -size "$1x$2" xc:'#ebdfc2' -seed "$3" -attenuate 0.25 +noise Multiplicative \
    \( -size "$1x$2" xc: -seed "$3" +noise Random -colorspace Gray -blur 0x18 -auto-level \
       +level 82%,100% \) -compose Multiply -composite \
    \( -size "$1x$2" radial-gradient:'#ffffff'-'#c8b088' \) -compose Multiply -composite \
    -blur 0x0.5 "$4"
}

# write_page BACKGROUND FONT SIZE TEXTFILE X Y OUT
write_page() {
  convert "$1" -font "$2" -pointsize "$3" -fill "$ink" -interline-spacing 14 \
    -annotate +"$5"+"$6" "$(cat "$4")" -blur 0x0.7 -attenuate 0.15 +noise Gaussian "$7"
}

cat > "$tmp/p1.txt" <<'TXT'
Register of the parish of Saint Aldhelm
in the year of our Lord 1742

The third day of March was baptised
Johanna, daughter of Willem Brouwer,
weaver, and of Grietje his wife;
witnesses Jan de Vries and Aaltje Smit.

The ninth day of March was buried
Pieter Claesz, fisherman, aged about
sixty years, of a fever of the chest.

The fourteenth day of March were wed
Hendrik Jansz, carpenter of this town,
and Marretje Dircks, spinster, after
three banns duly read without objection.

The twentieth day of March was baptised
Cornelis, son of Arent Pauw, miller,
and of Lysbeth his wife; witness the
schoolmaster Evert Hoogland.
TXT

cat > "$tmp/p2.txt" <<'TXT'
The second day of April was buried
the widow Trijntje Roelofs, in the
north aisle beside her late husband.

The seventh day of April was baptised
Maria, daughter of Gerrit Hofman,
cooper, and of Anna his wife.

The eleventh day of April were wed
Claes Willemsz, sailor, and Geertruyd
Pieters, both of this parish.

Received of the churchwardens for
candles and the mending of the bell
rope, four guilders and six stivers.
TXT

cat > "$tmp/left.txt" <<'TXT'
Accounts of the town mill
for the harvest of 1743

Item, for grinding of rye,
  one hundred and twelve sacks.
Item, for wheat, forty sacks.
Item, paid to the miller's man
  for eleven weeks, nine guilders.
Item, for new sails, of the
  sailmaker at the harbour,
  twenty-two guilders.
TXT

cat > "$tmp/right.txt" <<'TXT'
Item, for tallow and grease
  for the wheel, three guilders.
Item, for beer given to the
  carters at the last load,
  one guilder ten stivers.

Sum of the receipts,
  three hundred and four guilders.
Sum of the expenses,
  one hundred and eighty guilders.
Remaining in the chest,
  one hundred and twenty-four.
TXT

# 1: a handwritten register page.
paper 1240 1754 11 "$tmp/bg1.png"
write_page "$tmp/bg1.png" "$hand" 46 "$tmp/p1.txt" 130 190 "$tmp/p1.png"
convert "$tmp/p1.png" -quality 82 "$out/page-01-register.jpg"

# 2: the next page, photographed sideways: stored turned a quarter and tagged with its
# EXIF orientation, so that a viewer has to turn it upright.
paper 1240 1754 12 "$tmp/bg2.png"
write_page "$tmp/bg2.png" "$hand" 46 "$tmp/p2.txt" 130 190 "$tmp/p2.png"
convert "$tmp/p2.png" -rotate -90 -quality 82 "$out/page-02-register-sideways.jpg"
exiftool -q -overwrite_original -n -Orientation=6 "$out/page-02-register-sideways.jpg"

# 3-4: an open book, two pages side by side with the gutter's shadow between them.
paper 1100 1600 21 "$tmp/bgl.png"
paper 1100 1600 22 "$tmp/bgr.png"
write_page "$tmp/bgl.png" "$hand" 44 "$tmp/left.txt" 120 170 "$tmp/l.png"
write_page "$tmp/bgr.png" "$hand" 44 "$tmp/right.txt" 110 170 "$tmp/r.png"
convert "$tmp/l.png" "$tmp/r.png" +append \
  \( -size 2200x1600 xc:white -fill '#6b5a40' -draw 'rectangle 1088,0 1112,1600' -blur 0x22 \) \
  -compose Multiply -composite -quality 82 "$out/page-03-04-accounts.jpg"

# 5: a printed notice on three pages in one TIFF (grey, JPEG-compressed as archives scan).
for n in 1 2 3; do
  paper 1000 1400 $((30 + n)) "$tmp/bgt$n.png"
  cat > "$tmp/t$n.txt" <<TXT
PROCLAMATION

By order of the Magistrate
of this Town, notice is given
that the weekly market shall
be held upon the Square on
Wednesdays from the first of
May, and that no cart shall
stand upon the bridge.

Page $n of 3
TXT
  write_page "$tmp/bgt$n.png" "$print" 40 "$tmp/t$n.txt" 110 170 "$tmp/t$n.png"
  convert "$tmp/t$n.png" -colorspace Gray "$tmp/t$n-grey.png"
done
convert "$tmp/t1-grey.png" "$tmp/t2-grey.png" "$tmp/t3-grey.png" -compress jpeg -quality 80 "$out/page-05-proclamation.tif"

# 6: a small PDF of two printed pages, made from PostScript.
cat > "$tmp/deed.ps" <<'PS'
%!PS
/page { /txt exch def
  0.93 0.89 0.78 setrgbcolor 0 0 595 842 rectfill
  0.23 0.16 0.08 setrgbcolor
  /C059-Roman findfont 22 scalefont setfont
  72 760 moveto (DEED OF SALE) show
  /C059-Italic findfont 15 scalefont setfont
  txt { aload pop 72 exch moveto show } forall
  showpage } def
[ [(Before me, notary of this town, appeared) 700] [(Jacob Veldhuis, farmer, who declared to sell) 680]
  [(to Lucas Bakker a piece of pasture land) 660] [(by the river, for the sum of two hundred) 640]
  [(guilders, paid in hand this day.) 620] ] page
[ [(Done at this town in the presence of) 700] [(witnesses, the fourth day of June 1744.) 680]
  [(Signed: J. Veldhuis, L. Bakker,) 640] [(and the notary.) 620] ] page
PS
ps2pdf "$tmp/deed.ps" "$out/page-06-deed.pdf"

ls -l "$out"
