/*
 * Builds the update check's answer window and fills it with texts made elsewhere. The constructor
 * creates the labels, the link and the Close button without any wording. SetTexts then supplies
 * the answer and hides the optional lines that are empty, while RefreshTranslation supplies the
 * title and the button's caption, so it can run again after a language change without touching the
 * answer.
 */
#include "TfrmPellUpdate.h"

#include "TPellLinkLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPellUpdate::TfrmPellUpdate(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmPellUpdate"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 12, 8, 8);
    layout->setSpacing(6);
    // Each call also adds its label to the layout, so the order of the calls is the order on
    // screen. Plain text format shows markup in a text as ordinary characters.
    auto label = [this, layout](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setTextFormat(Qt::PlainText);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(l);
        return l;
    };
    lblStatus = label("lblStatus");
    lblStatus2 = label("lblStatus2");
    lblStatus3 = label("lblStatus3");
    lblStatus3->setWordWrap(true);
    lblDownload = new TPellLinkLabel(this);
    lblDownload->setObjectName(QStringLiteral("lblDownload"));
    layout->addWidget(lblDownload);
    layout->addStretch(1);

    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    setMinimumSize(567, 165);
    resize(567, 165);
    // Last, because RefreshTranslation uses btnClose, which must exist by then.
    InitPellForm(this);
}

void TfrmPellUpdate::SetTexts(const UpdateCheckRules::DialogTexts& texts) {
    lblStatus->setText(texts.status);
    lblStatus2->setText(texts.status2);
    lblStatus3->setText(texts.status3);
    lblStatus2->setVisible(!texts.status2.isEmpty());
    lblStatus3->setVisible(!texts.status3.isEmpty());
    lblDownload->SetLink(texts.download, UpdateCheckRules::SafeHttpsUrl(texts.download));
    lblDownload->setVisible(!texts.download.isEmpty());
}

void TfrmPellUpdate::RefreshTranslation() {
    setWindowTitle(tr("Quillan Update Checker"));
    btnClose->setText(tr("Close"));
}
