// The image list and the navigation through it; see the header.
#include "TImageNavigator.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "ImageListRules.h"
#include "PageDecoder.h"
#include "PellUtils.h"
#include "TCommandRegistry.h"
#include "TFormState.h"
#include "TImageCommands.h"
#include "TPellImgView.h"
#include "TPictFileCombo.h"
#include "TSettingsManager.h"

using ImageListRules::GetImageNameWithPage;
using ImageListRules::SplitImageEntry;

// Keeps the list of image pages and moves the view from one to another. Opening, stepping and
// picking run through loadPict, which decodes the page, lets the text step refuse, shows the page,
// stores it in the settings and has the list read again. m_files holds the entries with their
// pages, m_pictItems the texts in the box; both use the same index and must change together. The
// shown entry is not stored but worked out from the settings and the view, so both must be up to
// date before its index is asked for.
TImageNavigator::TImageNavigator(TPellImgView* view, TSettingsManager* settings,
                                 const TFileFormatList& formats, TFormState& state,
                                 TCommandRegistry& commands, ImageAdjustmentLink& adjustments,
                                 QWidget* editor, TImageNavigatorHooks hooks, QWidget* window)
    : QObject(window),
      m_view(view),
      m_settings(settings),
      m_formats(formats),
      m_state(state),
      m_commands(commands),
      m_adjustments(adjustments),
      m_editor(editor),
      m_hooks(std::move(hooks)),
      m_window(window),
      m_prefetcher(new TPagePrefetcher(formats, this)) {
    m_pictFileCombo = new TPictFileCombo(window);
    m_pictFileCombo->setObjectName(QStringLiteral("PictFileCombo"));
    m_pictFileCombo->setMaxVisibleItems(25);
    // With the policy below, the width follows these 24 characters and not the longest file name,
    // so a new list does not resize the box.
    m_pictFileCombo->setMinimumContentsLength(24);
    m_pictFileCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // activated comes only from the user's pick, not from setCurrentIndex, so selecting an entry
    // in code does not load an image.
    connect(m_pictFileCombo, &QComboBox::activated, this, &TImageNavigator::PictFileComboClick);
    connect(m_pictFileCombo, &TPictFileCombo::closedUp, this, &TImageNavigator::FocusEditor);
    m_commands.RegisterWidget(QStringLiteral("PictFileCombo"), m_pictFileCombo);
    registerCommands();
    connect(&m_commands, &TCommandRegistry::Retranslated, this, &TImageNavigator::retranslate);
    retranslate();
}

TImageNavigator::~TImageNavigator() = default;

void TImageNavigator::beep() const {
    // Calling an empty std::function throws, hence the test.
    if (m_hooks.beep)
        m_hooks.beep();
    else
        QApplication::beep();
}

void TImageNavigator::registerCommands() {
    constexpr const char* kPict = "PictActns";
    // Both step commands start disabled as no list has been read yet; UpdateNavigation switches
    // them on.
    m_prevPictActn = m_commands.Register({.name = "PrevPictActn",
                                          .category = kPict,
                                          .caption = QT_TR_NOOP("&Previous image"),
                                          .hint = QT_TR_NOOP("Go to the previous image"),
                                          .shortcut = QKeySequence(Qt::Key_F5),
                                          .icon = "go-previous",
                                          .enabled = false},
                                         [this] { PrevPictActnExecute(); });
    m_nextPictActn = m_commands.Register({.name = "NextPictActn",
                                          .category = kPict,
                                          .caption = QT_TR_NOOP("&Next image"),
                                          .hint = QT_TR_NOOP("Go to the next image"),
                                          .shortcut = QKeySequence(Qt::Key_F6),
                                          .icon = "go-next",
                                          .enabled = false},
                                         [this] { NextPictActnExecute(); });
    m_commands.Register({.name = "PictOpenActn",
                         .category = "FileActions",
                         .caption = QT_TR_NOOP("Open &imagefile..."),
                         .hint = QT_TR_NOOP("Open imagefile to transcribe"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O),
                         .icon = "insert-image"},
                        [this] { PictOpenActnExecute(); });
    m_commands.Register({.name = "FileCloseImageFileActn",
                         .category = "FileActions",
                         .caption = QT_TR_NOOP("&Close imagefile"),
                         .hint = QT_TR_NOOP("Close the current image file")},
                        [this] { FileCloseImageFileActnExecute(); });
}

// The tip's words are translated when it is put together, so a change of language needs it built
// again.
void TImageNavigator::retranslate() {
    SetPictComboHint();
}

void TImageNavigator::ApplySettings() {
    m_pictFileCombo->SetShowProgress(m_settings->ShowImageProgress());
}

void TImageNavigator::PictOpenActnExecute() {
    const QString pict = m_settings->PictFile();
    // With no image open, the dialog starts in the folder of the one last closed or removed.
    const QString dir = pict.isEmpty() ? m_lastPictPath : QFileInfo(pict).absolutePath();
    const QString filter =
        tr("Images (%1)")
            .arg(ImageListRules::ImageMasks(m_hooks.pdfSupported && m_hooks.pdfSupported())
                     .join(QLatin1Char(' ')));
    const QString file = QFileDialog::getOpenFileName(m_window, QString(), dir, filter);
    // A cancelled dialog returns an empty name, and everything stays as it was.
    if (!file.isEmpty())
        OpenPicture(file);
}

// ---------------------------------------------------------------------------------------
// The image list

QString TImageNavigator::ShownEntry() const {
    const QString pict = m_settings->PictFile();
    if (pict.isEmpty())
        return {};
    // Has to come out letter for letter as the entries in m_files are written, because ShownIndex
    // compares the strings.
    return GetImageNameWithPage(pict, m_view->CurrentPage(), m_view->PageCount());
}

// Gives -1 both when no image is open and when the open one is not in the list, as when a PDF's
// folder is listed while the old image is still shown.
int TImageNavigator::ShownIndex() const {
    const QString entry = ShownEntry();
    return entry.isEmpty() ? -1 : int(m_files.indexOf(entry));
}

void TImageNavigator::FillPictList(const QString& imgDir) {
    const auto found = m_folderImages.Find(
        imgDir, ImageListRules::ImageMasks(m_hooks.pdfSupported && m_hooks.pdfSupported()));
    // Without a result the old list stays, with its folder and selection.
    if (!found)
        return;
    const QString pict = m_settings->PictFile();
    const ImageListRules::TPictList list =
        ImageListRules::BuildPictList(*found, pict, pict.isEmpty() ? 1 : m_view->PageCount(),
                                      m_view->CurrentPage(), knownPageCounts());
    // Replaced before UpdateNavigation below, which searches this list.
    m_files = list.files;
    m_listFolder = QDir::cleanPath(QFileInfo(imgDir).absoluteFilePath());
    // Refilling the box changes its current index; its signals are held back until the method
    // returns.
    const QSignalBlocker block(m_pictFileCombo);
    // A page turn in the same folder keeps the entries: only the selection moves.
    if (list.items != m_pictItems) {
        m_pictFileCombo->clear();
        m_pictFileCombo->addItems(list.items);
        m_pictItems = list.items;
    }
    // Needs the new items in place.
    m_pictFileCombo->setCurrentIndex(list.sel);
    SetPictComboHint();
    UpdateNavigation();
}

// With five entries, index 0 switches off the previous command and index 4 the next one. An index
// of -1 switches off both.
void TImageNavigator::UpdateNavigation() {
    const int sel = ShownIndex();
    m_prevPictActn->setEnabled(sel > 0);
    m_nextPictActn->setEnabled(sel >= 0 && sel < m_files.size() - 1);
}

void TImageNavigator::SetPictComboHint() {
    const QString pict = m_settings->PictFile();
    if (pict.isEmpty() || m_view->Empty()) {
        m_pictFileCombo->setToolTip(tr("(none)"));
        // The placeholder is visible only while no entry is selected.
        if (m_pictFileCombo->currentIndex() < 0)
            m_pictFileCombo->setPlaceholderText(tr("(none)"));
        return;
    }
    // Counted from 1 for the reader: index 2 in a list of 8 gives 3 of 8 and, in whole numbers,
    // 300 / 8 = 37 %. An empty list gives 0 instead of a division by zero.
    const int pos = m_pictFileCombo->currentIndex() + 1;
    const int count = m_pictFileCombo->count();
    // Each arg() fills the lowest marker left, so the calls must keep the order of the numbers.
    // The last percent sign is plain text.
    m_pictFileCombo->setToolTip(QStringLiteral("%1\n%2 %3x%4\n%5 %6 %7 %8 (%9%)")
                                    .arg(pict, tr("width x height:"))
                                    .arg(m_view->PageSize().width())
                                    .arg(m_view->PageSize().height())
                                    .arg(tr("Image"))
                                    .arg(pos)
                                    .arg(tr("of"))
                                    .arg(count)
                                    .arg(count > 0 ? pos * 100 / count : 0));
}

// A remembered count holds only while the file has the same time and size. One that was changed or
// deleted is left out here but stays remembered until the file is loaded again.
QHash<QString, int> TImageNavigator::knownPageCounts() const {
    QHash<QString, int> counts;
    for (auto it = m_knownPages.cbegin(); it != m_knownPages.cend(); ++it) {
        const QFileInfo info(it.key());
        if (info.exists() && info.lastModified() == it->modified && info.size() == it->size)
            counts.insert(it.key(), it->count);
    }
    return counts;
}

// Failed and Abandoned both come out as false; ImageChange calls loadPict itself because it must
// tell them apart.
bool TImageNavigator::LoadPict(const QString& fileName, int page) {
    return loadPict(fileName, page) == LoadOutcome::Loaded;
}

// The steps that can refuse come first: the file's existence, the decoding and the text step.
// Until they have passed, the view keeps its page and the settings their file, so a refusal only
// has to put the box back.
TImageNavigator::LoadOutcome TImageNavigator::loadPict(const QString& fileName, int page) {
    if (!QFileInfo::exists(fileName)) {
        ShowMessageBox(m_window,
                       tr("Cannot load image %1.\n%2").arg(fileName, tr("It does not exist!")),
                       tr("Error loading image"), QMessageBox::Warning);
        return LoadOutcome::Failed;
    }
    // Decode first: when the file cannot be read, the text stays paired with the image
    // still shown.
    const bool autoRotate = !m_view->DisableAutoRotate();
    // A page decoded ahead is used at once; otherwise it is decoded here, under the wait cursor,
    // while the caller waits.
    std::optional<TDecodedPage> decoded = m_prefetcher->Take(fileName, page, autoRotate);
    if (!decoded) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Shown at 50 % or less, a JPEG page is decoded reduced: on screen at once, the finer
        // bitmap the zoom's filter needs following in the background.
        decoded = DecodePage(m_formats, fileName, page, autoRotate, m_view->ReductionForNextPage());
        QApplication::restoreOverrideCursor();
    }
    if (!decoded->ok()) {
        m_view->ShowDecodedPage(std::move(*decoded));  // the warning; the view keeps its page
        // A pick has already moved the box to the entry that failed.
        ReselectShownImage();
        return LoadOutcome::Failed;
    }
    // Loading the paired text moves the caret; that is no typing, so the image stays.
    m_state.LastKeyPressed = 0;
    // The hook is called only outside start-up and with the setting on; its false ends the change.
    if (m_settings->EachPhotoApart() && !m_state.FStartUp && m_hooks.textStep &&
        !m_hooks.textStep(fileName)) {
        ReselectShownImage();
        return LoadOutcome::Abandoned;
    }
    // Called while view and settings still belong to the old image.
    if (m_hooks.recordCurrentLine)
        m_hooks.recordCurrentLine();
    // The page shown is the previous one after the next F6: kept decoded for F5.
    m_prefetcher->Keep(*decoded, autoRotate);
    // Its pages stay listed when the list is read again while another file is shown.
    if (decoded->pageCount > 1)
        m_knownPages.insert(fileName, {decoded->pageCount, decoded->modified, decoded->size});
    else
        m_knownPages.remove(fileName);
    // A page that loads ends the skipping, so the next step counts from it again.
    m_failedEntry.clear();
    // The page is moved away here; whatever reads `decoded` has to stand above this line.
    m_view->ShowDecodedPage(std::move(*decoded));
    // File and page must both be the new ones before the list is filled, since ShownEntry joins
    // the setting's file with the view's page to find the selection.
    m_settings->SetPictFile(fileName);
    m_settings->SetCurrentImagePage(m_view->CurrentPage());
    m_adjustments.UpdatePictSettings();
    FillPictList(QFileInfo(fileName).absolutePath());
    // Works on m_files, so it has to follow FillPictList.
    prefetchNeighbours();
    // Last of all, so the hook finds view, settings and list in agreement.
    if (m_hooks.pageShown)
        m_hooks.pageShown();
    return LoadOutcome::Loaded;
}

void TImageNavigator::prefetchNeighbours() {
    const int idx = ShownIndex();
    if (idx < 0)
        return;
    // The shown page stays decoded too: it is the previous page after the next F6.
    QList<QPair<QString, int>> pages;
    // Index 4 gives 4, 5, 3, the next page ahead of the previous one. At index 0 the third is -1
    // and is skipped.
    for (int i : {idx, idx + 1, idx - 1}) {
        if (i < 0 || i >= m_files.size())
            continue;
        const auto entry = SplitImageEntry(m_files.at(i));
        // Pdf entries are not handed to the prefetcher; the other neighbours still are.
        if (LowerExtension(entry.file) == QLatin1String("pdf"))
            continue;
        pages.append({entry.file, entry.page});
    }
    // The same rotation value that loadPict passes to Take, so that request and prepared page
    // agree.
    m_prefetcher->Prefetch(pages, !m_view->DisableAutoRotate());
}

void TImageNavigator::ReselectShownImage() {
    const QSignalBlocker block(m_pictFileCombo);
    // With no entry shown this is -1, which leaves the box without a selection.
    m_pictFileCombo->setCurrentIndex(ShownIndex());
}

void TImageNavigator::OpenPicture(const QString& picture) {
    if (m_hooks.deleteAfterDirectoryChange)
        m_hooks.deleteAfterDirectoryChange(picture);
    if (LowerExtension(picture) == QLatin1String("pdf")) {
        if (!(m_hooks.pdfSupported && m_hooks.pdfSupported())) {
            ShowMessageBox(m_window,
                           tr("Ghostscript 32 bits is not installed on your computer.\nQuillan "
                              "cannot use pdf files without Ghostscript.\nSee my website for "
                              "instructions on how to download Ghostscript."),
                           tr("Pdf conversion"), QMessageBox::Warning);
            return;
        }
        // The PDF's folder is listed first because ImageChange works by index. A file that is not
        // found gives -1, which goes to the PDF hook and, if that lets it pass, ends at the range
        // test.
        FillPictList(QFileInfo(picture).absolutePath());
        ImageChange(int(m_files.indexOf(picture)), true, false);
        return;
    }
    // Placed only after a successful load; otherwise the old page, still shown, would be moved.
    if (LoadPict(picture, 1) && m_settings->TwoPageImage())
        m_view->CenterHorizontalLeftPage();
}

// Failed and Abandoned mean that a load was tried and the old page kept. NotLoaded means none was
// tried: the PDF hook said no, the index was out of range, or the entry is already shown.
TImageNavigator::ChangeResult TImageNavigator::ImageChange(int newIdx, bool centerLeftPage,
                                                           bool doFileNameInsert) {
    if (m_hooks.handlePdf && !m_hooks.handlePdf(newIdx, !centerLeftPage, doFileNameInsert))
        return ChangeResult::NotLoaded;
    // Tested after the hook, so it measures the list as the hook left it.
    if (newIdx < 0 || newIdx >= m_files.size())
        return ChangeResult::NotLoaded;
    if (m_files.at(newIdx) == ShownEntry())
        return ChangeResult::NotLoaded;
    // Has to run while the old page is still shown, as loading goes on to update the highlighter
    // for the new one.
    m_adjustments.SaveImageHighlighterSettings();
    // A copy, not a reference: loadPict replaces m_files, and the name is still needed after a
    // failure.
    const QString target = m_files.at(newIdx);
    const auto entry = SplitImageEntry(target);
    switch (loadPict(entry.file, entry.page)) {
        case LoadOutcome::Loaded:
            break;
        case LoadOutcome::Abandoned:
            return ChangeResult::Abandoned;
        case LoadOutcome::Failed:
            // Only a note for the caller: the two step commands take it over into m_failedEntry,
            // while a pick from the box does not.
            m_changeFailedEntry = target;
            return ChangeResult::Failed;
    }
    // Going forward starts at the left page, going back at the right one, so two-page images are
    // read in order both ways.
    if (m_settings->TwoPageImage()) {
        if (centerLeftPage)
            m_view->CenterHorizontalLeftPage();
        else
            m_view->CenterHorizontalRightPage();
    }
    // The autotext marks its own insertion as the program's (the image does not follow it)
    // and reads the caret's line again afterwards.
    if (doFileNameInsert && m_settings->InsertFileOnNextImage() && m_hooks.insertAutoText)
        m_hooks.insertAutoText();
    FocusEditor();
    return ChangeResult::Changed;
}

// Calling it twice restores the side, which the step commands and the box use to undo a flip. With
// other positionings it does nothing.
void TImageNavigator::SwitchLeftRightPage() {
    if (m_settings->HorPositioning() != hptDiffEdgeLeftRight)
        return;
    m_settings->SetIsLeftPage(!m_settings->IsLeftPage());
    m_view->SetIsLeftPage(!m_view->IsLeftPage());
}

// With entry 3 shown and 4 failed, the next step forward gives 4 + 1 = 5 instead of trying 4
// again. A step back gives 3 - 1 = 2, as the failed entry lies the other way.
int TImageNavigator::stepTarget(int shown, int step) const {
    // Looked up by name, so inserted or removed entries do no harm; one no longer listed gives -1
    // and the step counts from the shown page.
    const int failed = m_failedEntry.isEmpty() ? -1 : int(m_files.indexOf(m_failedEntry));
    // Pressed again after that entry failed: go on from it, in the direction it lay.
    const bool pastFailed = failed >= 0 && (step > 0 ? failed > shown : failed < shown);
    return (pastFailed ? failed : shown) + step;
}

void TImageNavigator::NextPictActnExecute() {
    if (m_files.size() < 2)
        return;
    const int idx = ShownIndex();
    // An image outside the list must give -1 here; otherwise -1 + 1 = 0 would lead to the first
    // entry.
    const int target = idx < 0 ? -1 : stepTarget(idx, 1);
    if (target < 0 || target >= m_files.size()) {
        beep();
        return;
    }
    // The new page is placed by the flipped side; a change that does not happen flips back.
    SwitchLeftRightPage();
    // Taken before the change, because loading reads the list again and the index may then mean
    // another file.
    const QString left = m_files.at(idx);
    switch (ImageChange(target, true, true)) {
        case ChangeResult::Changed:
            // Only once the move has happened: a cancelled move keeps the page it stays on.
            if (m_hooks.deleteAfterLastImage)
                m_hooks.deleteAfterLastImage(left);
            break;
        case ChangeResult::Failed:
            // Remembered so that the next press goes on past this entry.
            m_failedEntry = m_changeFailedEntry;
            SwitchLeftRightPage();
            break;
        case ChangeResult::Abandoned:
            SwitchLeftRightPage();
            break;
        case ChangeResult::NotLoaded:
            break;
    }
}

void TImageNavigator::PrevPictActnExecute() {
    if (m_files.size() < 2)
        return;
    const int idx = ShownIndex();
    const int target = idx < 0 ? -1 : stepTarget(idx, -1);
    // The upper end needs no test: the target always lies below the shown index, also when counted
    // from a failed entry.
    if (target < 0) {
        beep();
        return;
    }
    SwitchLeftRightPage();
    // Going back asks for the right page and inserts no file name.
    const ChangeResult result = ImageChange(target, false, false);
    if (result == ChangeResult::Failed)
        m_failedEntry = m_changeFailedEntry;
    if (result == ChangeResult::Abandoned || result == ChangeResult::Failed)
        SwitchLeftRightPage();
}

void TImageNavigator::PictFileComboClick(int index) {
    const int shown = ShownIndex();
    // Sides alternate from page to page, so only an odd distance flips: from 4 to 7 is 3 steps and
    // flips, from 4 to 6 is 2 and does not. Without a shown entry there is no distance to count.
    const bool flip = m_settings->HorPositioning() == hptDiffEdgeLeftRight && shown >= 0 &&
                      std::abs(shown - index) % 2 == 1;
    if (flip)
        SwitchLeftRightPage();
    const ChangeResult result = ImageChange(index, true, false);
    if ((result == ChangeResult::Abandoned || result == ChangeResult::Failed) && flip)
        SwitchLeftRightPage();
    // A pick from the list starts F6 and F5 afresh from the image shown.
    m_failedEntry.clear();
    // The box already stands on the pick; if the change did not happen, it returns to the page
    // still shown.
    ReselectShownImage();
}

void TImageNavigator::FileCloseImageFileActnExecute() {
    // Read before the setting is emptied below; the open dialog starts from this folder.
    m_lastPictPath = QFileInfo(m_settings->PictFile()).absolutePath();
    m_adjustments.SaveImageHighlighterSettings();
    m_settings->SetPictFile(QString());
    ClearShownImage();
}

// Does not empty the PictFile setting itself. FileCloseImageFileActnExecute does so first, so the
// hint and the step commands find no image.
void TImageNavigator::ClearShownImage() {
    m_view->Clear();
    m_view->UpdateImageSettings(false);
    m_adjustments.UpdatePictSettings();
    // Both lists and the box are emptied together to keep their indexes in step.
    m_files.clear();
    m_pictItems.clear();
    m_listFolder.clear();
    {
        const QSignalBlocker block(m_pictFileCombo);
        m_pictFileCombo->clear();
    }
    SetPictComboHint();
    UpdateNavigation();
}

// Page entries --------------------------------------------------------------------------

QString TImageNavigator::Folder() const {
    // The list may show another folder than the image's: a PDF opened from elsewhere
    // lists its own folder while the old image is still shown.
    if (!m_listFolder.isEmpty())
        return m_listFolder;
    // Without a listed folder, the image's own counts, then that of the last one closed or
    // removed.
    const QString pict = m_settings->PictFile();
    return pict.isEmpty() ? m_lastPictPath : QFileInfo(pict).absolutePath();
}

void TImageNavigator::InsertEntry(int index, const QString& file) {
    // An index beyond the ends goes to the nearest one: in a list of five, 9 becomes 5 and
    // appends, -1 becomes 0.
    index = std::clamp(index, 0, int(m_files.size()));
    m_files.insert(index, file);
    m_pictItems.insert(index, QFileInfo(file).fileName());
    // An entry put in before the selected one shifts the box's index, which is no pick by the
    // user.
    const QSignalBlocker block(m_pictFileCombo);
    m_pictFileCombo->insertItem(index, m_pictItems.at(index));
    UpdateNavigation();
}

void TImageNavigator::RemoveEntry(int index) {
    // Ignored rather than clamped as in InsertEntry, since clamping would remove the wrong entry.
    // Only the list changes; the file is not touched.
    if (index < 0 || index >= m_files.size())
        return;
    m_files.removeAt(index);
    m_pictItems.removeAt(index);
    const QSignalBlocker block(m_pictFileCombo);
    m_pictFileCombo->removeItem(index);
    // When the shown entry itself was removed, its index is now -1 and both step commands go off.
    UpdateNavigation();
}

QString TImageNavigator::CurrentPictFile() const {
    return m_settings->PictFile();
}

void TImageNavigator::ShowEntry(const QString& file, bool doFileNameInsert) {
    // A file that is not listed gives -1; unless the PDF hook deals with it, nothing changes.
    ImageChange(int(m_files.indexOf(file)), true, doFileNameInsert);
}

// Unlike closing, this keeps the list and its folder, so another entry can be shown next. The
// folder is noted before the setting that holds it is emptied.
void TImageNavigator::CurrentPictureRemoved() {
    m_lastPictPath = QFileInfo(m_settings->PictFile()).absolutePath();
    m_view->Clear();
    m_settings->SetPictFile(QString());
    SetPictComboHint();
}

void TImageNavigator::FocusEditor() {
    FocusIfPossible(m_editor);
}
