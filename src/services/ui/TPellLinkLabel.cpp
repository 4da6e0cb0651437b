/*
 * SetLink stores the address, and its validity alone decides the rest: colour, cursor, tooltip,
 * underline and the reaction to a click.
 */
#include "TPellLinkLabel.h"

#include <QDesktopServices>
#include <QMouseEvent>

TPellLinkLabel::TPellLinkLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void TPellLinkLabel::SetLink(const QString& text, const QUrl& url) {
    m_url = url;
    setText(text);
    QPalette p = palette();
    if (IsLink()) {
        p.setColor(QPalette::WindowText, Qt::blue);
        setCursor(Qt::PointingHandCursor);
        setToolTip(url.toString());
    } else {
        // A label that was a link before drops its blue here by going back to the default palette.
        p = QPalette();
        unsetCursor();
        setToolTip(QString());
    }
    setPalette(p);
    setUnderlined(false);
}

void TPellLinkLabel::setUnderlined(bool on) {
    QFont f = font();
    f.setUnderline(on && IsLink());
    setFont(f);
}

void TPellLinkLabel::enterEvent(QEnterEvent* event) {
    setUnderlined(true);
    QLabel::enterEvent(event);
}

void TPellLinkLabel::leaveEvent(QEvent* event) {
    setUnderlined(false);
    QLabel::leaveEvent(event);
}

void TPellLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go of the button outside the label cancels the click.
    if (IsLink() && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        const bool opened = m_opener ? m_opener(m_url) : QDesktopServices::openUrl(m_url);
        if (opened)
            emit Opened(m_url);
        // The release counts as handled even when opening failed; only the Opened signal depends
        // on success.
        return;
    }
    QLabel::mouseReleaseEvent(event);
}
