// Import and export of the text through the converters; see the header.
#include "TImportExportCommands.h"

#include "PellUtils.h"
#include "TCommandRegistry.h"
#include "TPellRichEdit.h"
#include "TSettingsManager.h"
#include "TTextConverterList.h"
#include "TTextDocumentController.h"
#include "TextFileNames.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// A bare name such as "a.rtf" gives an empty string, because QFileInfo would resolve it against
// the process's working directory. "/texts/a.rtf" gives "/texts".
QString folderOf(const QString& fileName) {
    return fileName.contains(QLatin1Char('/')) ? QFileInfo(fileName).absolutePath() : QString();
}

// Fills the %s placeholder; the value itself is never searched.
QString fillName(const QString& pattern, const QString& name) {
    // A pattern without the placeholder comes back unchanged, so the name is then missing from the
    // message. The 2 skipped characters are the placeholder itself.
    const qsizetype at = pattern.indexOf(QLatin1String("%s"));
    return at < 0 ? pattern : pattern.left(at) + name + pattern.mid(at + 2);
}

}  // namespace

TImportExportCommands::TImportExportCommands(TPellRichEdit* editor,
                                             TTextDocumentController* document,
                                             TSettingsManager* settings, QWidget* window,
                                             QObject* parent)
    : QObject(parent),
      m_editor(editor),
      m_document(document),
      m_settings(settings),
      m_window(window) {}

// QT_TR_NOOP marks the strings for translation but hands them over untranslated. Both handlers
// capture this, so the commands must not run after this object is gone.
void TImportExportCommands::RegisterCommands(TCommandRegistry& commands) {
    commands.Register({.name = "ImportFileActn",
                       .category = "FileActions",
                       .caption = QT_TR_NOOP("Import textfile..."),
                       .hint = QT_TR_NOOP("Import a textfile in another format (Word, "
                                          "OpenDocument, plain text) through LibreOffice")},
                      [this] { ImportFileActnExecute(); });
    commands.Register({.name = "ExportFileActn",
                       .category = "FileActions",
                       .caption = QT_TR_NOOP("Export textfile..."),
                       .hint = QT_TR_NOOP("Export the text in another format (Word, "
                                          "OpenDocument, plain text) through LibreOffice")},
                      [this] { ExportFileActnExecute(); });
}

// Names and indices grow together, one entry per converter, because the export turns the position
// of the chosen filter back into a converter index.
TImportExportCommands::DialogFilters TImportExportCommands::FiltersFor(
    const TTextConverterList& list, TConverterKind kind) {
    DialogFilters filters;
    bool rtfNamed = false;
    bool plainNamed = false;
    for (int index : list.Entries(kind)) {
        const TTextConverter* converter = list.At(index);
        QString description = converter->Description();
        // The comparison is with the converter's untranslated description. A second converter with
        // the same description keeps that description, which tells the two filters apart in the
        // dialog.
        if (!rtfNamed && description == QLatin1String("Rich Text Format")) {
            description = tr("Rich Text files");
            rtfNamed = true;
        } else if (!plainNamed && description == QLatin1String("Plain text")) {
            description = tr("Plain text files");
            plainNamed = true;
        }
        QStringList masks;
        for (const QString& extension : converter->Extensions())
            masks.append(QStringLiteral("*.") + extension);
        // Qt reads the masks from the brackets, separated by spaces: the extensions "txt" and
        // "log" under "Plain text files" give "Plain text files (*.txt *.log)".
        filters.names.append(description + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) +
                             QLatin1Char(')'));
        filters.indices.push_back(index);
    }
    return filters;
}

// Empty for a new text, which has no file yet; the callers then fall back on another folder or on
// the dialog's own.
QString TImportExportCommands::currentTextFolder() const {
    return m_document->NewFile ? QString() : folderOf(m_document->EditFile());
}

void TImportExportCommands::ImportFileActnExecute() {
    // The text's folder is a starting point for as long as no folder is remembered; later imports
    // start where the last one ended.
    if (m_importFolder.isEmpty())
        m_importFolder = currentTextFolder();
    const DialogFilters filters = FiltersFor(m_editor->Converters(), TConverterKind::Import);
    QFileDialog dialog(m_window);
    dialog.setObjectName(QStringLiteral("ImportDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters.names);
    dialog.setDefaultSuffix(QStringLiteral("rtf"));
    // A remembered folder may have been removed since, and the path may still be empty. In both
    // cases the dialog keeps its default folder.
    if (QFileInfo(m_importFolder).isDir())
        dialog.setDirectory(m_importFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().constFirst();
    m_importFolder = folderOf(chosen);
    // Any file that is not RTF arrives as an untitled text.
    m_document->OpenTextFile(chosen, false);
}

void TImportExportCommands::ExportFileActnExecute() {
    // The order of preference is the last export folder, then the text's own folder, then the last
    // import folder.
    if (m_exportFolder.isEmpty())
        m_exportFolder = currentTextFolder();
    if (m_exportFolder.isEmpty())
        m_exportFolder = m_importFolder;
    const TTextConverterList& list = m_editor->Converters();
    const DialogFilters filters = FiltersFor(list, TConverterKind::Export);

    QFileDialog dialog(m_window);
    dialog.setObjectName(QStringLiteral("ExportDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters.names);
    // constFirst needs a list that is not empty, so the converter list must hold at least one
    // export converter.
    dialog.selectNameFilter(filters.names.constFirst());
    if (QFileInfo(m_exportFolder).isDir())
        dialog.setDirectory(m_exportFolder);
    // A new text takes its suggested name from the settings' PictFile. Folder and extension are
    // dropped: "/texts/a.rtf" suggests "a", and the extension of the chosen format is added
    // further down.
    const QString named = m_document->NewFile ? m_settings->PictFile() : m_document->EditFile();
    dialog.selectFile(QFileInfo(TextFileNames::RemoveExtension(named)).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;

    QString chosen = dialog.selectedFiles().constFirst();
    m_exportFolder = folderOf(chosen);
    // The position in the name list leads to the converter: position 2 with indices {0, 1, 4}
    // means converter 4. A filter that is not found gives -1, which is raised to 0, the first
    // entry.
    const qsizetype entry = filters.names.indexOf(dialog.selectedNameFilter());
    const int converterIndex =
        filters.indices[static_cast<std::size_t>(std::max<qsizetype>(entry, 0))];
    const TTextConverter* converter = list.At(converterIndex);
    // The converter comes from the chosen filter, not from the typed extension, which is kept as
    // it is. For a name without one, the dialog checked "a" but the file written is "a.rtf", so
    // the question about replacing has to be asked here.
    if (LowerExtension(chosen).isEmpty()) {
        chosen += QLatin1Char('.') + converter->Extensions().constFirst();
        // A name typed with its extension was confirmed by the dialog itself.
        if (QFileInfo::exists(chosen) &&
            ShowMessageBox(m_window,
                           fillName(tr("%s already exists.\nDo you want to replace it?"), chosen),
                           tr("Confirm export"), QMessageBox::Warning,
                           QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
    }

    // The text becomes the exported file only when that file is RTF written by the RTF
    // converter, and the text had no file or it is the text's own file.
    const bool adopt =
        LowerExtension(chosen) == QLatin1String("rtf") && converter == list.Default() &&
        (m_document->NewFile || QFileInfo(chosen).absoluteFilePath() ==
                                    QFileInfo(m_document->EditFile()).absoluteFilePath());
    // Forces the converter chosen in the dialog for this one export. It is reset straight after
    // the call, before the result is looked at, so that a failed export does not leave it in force
    // for later saves.
    m_editor->SetExportExtension(converterIndex);
    const TextSaveResult result = m_editor->ExportToFile(chosen, adopt);
    m_editor->SetExportExtension(-1);
    // After a failure the text keeps the file it had, since the return comes before
    // AdoptSavedFile.
    if (!result.Ok()) {
        ShowMessageBox(m_window, tr("Couldn't export file %1.\n%2").arg(chosen, result.Detail),
                       tr("Error exporting file"), QMessageBox::Warning);
        return;
    }
    if (adopt)
        m_document->AdoptSavedFile(chosen);
}
