// Answers the next modal file dialogs of a test as a user would: each one shown is
// recorded (object name and proposed file name) and then either gets a file name typed and
// accepted, or is cancelled (an empty name).
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <deque>
#include <functional>

class FileDialogAnswerer : public QObject {
public:
    struct Seen {
        QString objectName;
        QString proposed;  // the name in the file name box when it opened
        QString directory;
    };

    explicit FileDialogAnswerer(std::deque<QString> answers) : m_answers(std::move(answers)) {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &FileDialogAnswerer::poll);
        m_timer.start();
    }

    const std::vector<Seen>& seen() const { return m_seen; }
    // Runs on each dialog before it is answered (ticking a box, choosing a filter).
    void setPrepare(std::function<void(QFileDialog*)> prepare) { m_prepare = std::move(prepare); }

private:
    void poll() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->property("answered").toBool())
            return;
        dialog->setProperty("answered", true);
        auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        m_seen.push_back({dialog->objectName(), nameBox ? nameBox->text() : QString(),
                          dialog->directory().absolutePath()});
        const QString answer = m_answers.empty() ? QString() : m_answers.front();
        if (!m_answers.empty())
            m_answers.pop_front();
        if (m_prepare)
            m_prepare(dialog);
        if (answer.isEmpty()) {
            dialog->reject();
            return;
        }
        // typed into the name box, as a user would; a full path leaves the folder behind.
        // Typing in the box drops the file the dialog had selected in its list (the proposed
        // name, when that file exists); without the focus Qt would keep it and win over the
        // typed name.
        for (auto* view : dialog->findChildren<QAbstractItemView*>())
            view->clearSelection();
        if (nameBox)
            nameBox->setText(answer);
        else
            dialog->selectFile(answer);
        QMetaObject::invokeMethod(dialog, "accept");
    }

    QTimer m_timer;
    std::deque<QString> m_answers;
    std::vector<Seen> m_seen;
    std::function<void(QFileDialog*)> m_prepare;
};
