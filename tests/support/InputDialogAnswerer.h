// Answers the next modal input boxes of a test as a user would: each one shown is recorded
// (caption, prompt and the text it started with), then gets the given text typed and is
// accepted, or is cancelled when the answer is a null string.
#pragma once

#include <QApplication>
#include <QInputDialog>
#include <QTimer>
#include <deque>

class InputDialogAnswerer : public QObject {
public:
    struct Seen {
        QString caption;
        QString prompt;
        QString initial;
    };

    explicit InputDialogAnswerer(std::deque<QString> answers) : m_answers(std::move(answers)) {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &InputDialogAnswerer::poll);
        m_timer.start();
    }

    const std::vector<Seen>& seen() const { return m_seen; }

private:
    void poll() {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!box || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        m_seen.push_back({box->windowTitle(), box->labelText(), box->textValue()});
        const QString answer = m_answers.empty() ? QString() : m_answers.front();
        if (!m_answers.empty())
            m_answers.pop_front();
        if (answer.isNull()) {
            box->reject();
            return;
        }
        box->setTextValue(answer);
        box->accept();
    }

    QTimer m_timer;
    std::deque<QString> m_answers;
    std::vector<Seen> m_seen;
};
