// The offer of a recovered text: what the recovery file holds beside what the text file
// holds, and the user's answer: restore it into the editor, keep it for later, or discard
// it (after a confirmation, since it cannot be brought back).
#pragma once

#include "RecoveryStore.h"

#include <QDialog>
#include <memory>

class QPushButton;
class QTextDocument;
class QTextEdit;

class TRecoveryDialog : public QDialog {
    Q_OBJECT
public:
    enum Choice { Restore, KeepForLater, Discard };

    // `saved` is the text file's content, null when there is no file to show;
    // `savedNote` says why (never saved, vanished, unreadable).
    TRecoveryDialog(const RecoveryOffer& offer, std::unique_ptr<QTextDocument> recovered,
                    std::unique_ptr<QTextDocument> saved, const QString& savedNote,
                    QWidget* parent = nullptr);

    // The answer once exec() returned; closing the window keeps the file for later.
    Choice Chosen() const { return m_choice; }

    QTextEdit* RecoveredView = nullptr;
    QTextEdit* SavedView = nullptr;
    QPushButton* RestoreButton = nullptr;
    QPushButton* KeepButton = nullptr;
    QPushButton* DiscardButton = nullptr;

private:
    void discardClicked();

    Choice m_choice = KeepForLater;
};
