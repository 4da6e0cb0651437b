// "Import textfile..." and "Export textfile...": the text in other formats than the
// editor's own, through the converter list (RTF, plain text and, with LibreOffice
// installed, the word-processor formats). The import and export dialogs keep the folder the
// user last chose for the rest of the run.
#pragma once

#include "TTextConverter.h"

#include <QObject>
#include <QStringList>
#include <vector>

class QWidget;
class TCommandRegistry;
class TPellRichEdit;
class TSettingsManager;
class TTextConverterList;
class TTextDocumentController;

class TImportExportCommands : public QObject {
    Q_OBJECT
public:
    TImportExportCommands(TPellRichEdit* editor, TTextDocumentController* document,
                          TSettingsManager* settings, QWidget* window, QObject* parent = nullptr);

    void RegisterCommands(TCommandRegistry& commands);

    void ImportFileActnExecute();
    void ExportFileActnExecute();

    // The dialog's name filters for the converters of a kind, in list order, with the
    // first "Rich Text Format" and "Plain text" given their translated names; entry i is
    // converter `indices[i]` of the list.
    struct DialogFilters {
        QStringList names;
        std::vector<int> indices;
    };
    static DialogFilters FiltersFor(const TTextConverterList& list, TConverterKind kind);

private:
    QString currentTextFolder() const;

    TPellRichEdit* m_editor;
    TTextDocumentController* m_document;
    TSettingsManager* m_settings;
    QWidget* m_window;
    QString m_importFolder;
    QString m_exportFolder;
};
