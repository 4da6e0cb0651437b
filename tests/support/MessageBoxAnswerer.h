// Answers the next modal message boxes of a test: each one shown is recorded (caption and
// text) and closed with the given button, as a user would.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <deque>

class MessageBoxAnswerer : public QObject {
public:
    struct Seen {
        QString caption;
        QString text;
    };

    explicit MessageBoxAnswerer(std::deque<QMessageBox::StandardButton> answers)
        : m_answers(std::move(answers)) {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &MessageBoxAnswerer::poll);
        m_timer.start();
    }

    const std::vector<Seen>& seen() const { return m_seen; }

private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        m_seen.push_back({box->windowTitle(), box->text()});
        const auto answer = m_answers.empty() ? QMessageBox::Ok : m_answers.front();
        if (!m_answers.empty())
            m_answers.pop_front();
        if (QAbstractButton* b = box->button(answer))
            b->click();
        else
            box->reject();
    }

    QTimer m_timer;
    std::deque<QMessageBox::StandardButton> m_answers;
    std::vector<Seen> m_seen;
};
