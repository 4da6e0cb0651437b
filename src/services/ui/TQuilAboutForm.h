// The about box: the program's name and version, the maker's notice and links, the
// libraries Quillan is built with ("Credits"), and the program and system information of
// the error report ("Info", rebuilt each time the page is opened). In the information,
// Ctrl+A selects all, Ctrl+C copies and Ctrl+D shows the full, untranslated information
// with the module and process lists.
#pragma once

#include "LibraryVersions.h"
#include "ProgramState.h"
#include "TPellForm.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TPellLinkLabel;

struct AboutSources {
    std::function<ProgramState()> program;
    std::vector<LibraryVersion> libraries;
    // Above 0 the information includes the modules and processes (the -d option).
    int detailLevel = 0;
    QString email;
    QString website;
};

class TQuilAboutForm : public QDialog, public TPellForm {
    Q_OBJECT
public:
    TQuilAboutForm(AboutSources sources, QWidget* owner);

    // Fills the information page afresh.
    void GetInfo(bool DoTranslate);
    void RefreshTranslation() override;

    QLabel* StaticProgVersion = nullptr;
    QLabel* StaticCopyright = nullptr;
    TPellLinkLabel* lblEmail = nullptr;
    TPellLinkLabel* lblWebsite = nullptr;
    QTabWidget* tcBottom = nullptr;
    QPlainTextEdit* memoQuillanInfo = nullptr;
    QPushButton* btnClose = nullptr;
    // One link per library, in the order of the sources.
    std::vector<TPellLinkLabel*> Credits;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void tcBottomChange(int index);

    AboutSources m_sources;
    QLabel* m_emailTitle = nullptr;
    QLabel* m_websiteTitle = nullptr;
    QLabel* m_creditsTitle = nullptr;
    bool m_shown = false;
};
