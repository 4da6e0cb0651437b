#!/usr/bin/env bash
# Gathers every translatable text of the program into po/quillan.pot and merges it into each
# po/<code>.po, so translators see the new and changed texts.
#
# The markers: tr(text), QT_TR_NOOP(text), QT_TRANSLATE_NOOP(context, text),
# QCoreApplication::translate(context, text) and the command registry's Translate(text).
# No message contexts are written: the catalogues are looked up by the English text alone,
# whatever the Qt context, so one text has one translation throughout the program.
#
# Usage: scripts/update-translations.sh [--pot-only]
set -euo pipefail
cd "$(dirname "$0")/.."

sources=$(git ls-files --cached --others --exclude-standard 'src/*.cpp' 'src/*.h' | LC_ALL=C sort)
# shellcheck disable=SC2086
xgettext --from-code=UTF-8 -C --no-wrap --sort-by-file \
  -k -ktr:1 -kQT_TR_NOOP:1 -ktranslate:2 -kQT_TRANSLATE_NOOP:2 -kTranslate:1 \
  --package-name=Quillan --package-version=2.6.0 \
  --copyright-holder="The Quillan developers" \
  -o po/quillan.pot $sources

# The creation date alone changes on every run; keep the old one when nothing else did.
if git diff --quiet --ignore-matching-lines='^"POT-Creation-Date:' -- po/quillan.pot 2>/dev/null &&
  git ls-files --error-unmatch po/quillan.pot >/dev/null 2>&1; then
  git checkout -- po/quillan.pot
fi

[ "${1:-}" = "--pot-only" ] && exit 0
for po in po/*.po; do
  [ -e "$po" ] || continue
  msgmerge --quiet --update --backup=none --no-wrap --no-fuzzy-matching "$po" po/quillan.pot
  msgfmt --check --statistics -o /dev/null "$po"
done
