// The update check's answer: up to three lines of text and, for a newer version, the link
// to its installer. The link opens only an HTTPS address; anything else is shown as text.
#pragma once

#include "TPellForm.h"
#include "UpdateCheckRules.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TPellLinkLabel;

class TfrmPellUpdate : public QDialog, public TPellForm {
    Q_OBJECT
public:
    explicit TfrmPellUpdate(QWidget* owner);

    void SetTexts(const UpdateCheckRules::DialogTexts& texts);
    void RefreshTranslation() override;

    QLabel* lblStatus = nullptr;
    QLabel* lblStatus2 = nullptr;
    QLabel* lblStatus3 = nullptr;
    TPellLinkLabel* lblDownload = nullptr;
    QPushButton* btnClose = nullptr;
};
