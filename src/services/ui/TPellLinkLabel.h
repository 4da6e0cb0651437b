// A label that is a link: blue, underlined while the mouse is over it, with a hand cursor;
// a click opens its address. An address that may not be opened is shown as plain text.
#pragma once

#include <QLabel>
#include <QUrl>
#include <functional>

class TPellLinkLabel : public QLabel {
    Q_OBJECT
public:
    // Opens an address; the desktop's default handler unless a test sets another.
    using Opener = std::function<bool(const QUrl&)>;

    explicit TPellLinkLabel(QWidget* parent = nullptr);

    // `url` invalid: the text is shown, but as text, and a click does nothing.
    void SetLink(const QString& text, const QUrl& url);
    QUrl Url() const { return m_url; }
    bool IsLink() const { return m_url.isValid(); }
    void SetOpener(Opener opener) { m_opener = std::move(opener); }

signals:
    void Opened(const QUrl& url);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setUnderlined(bool on);

    QUrl m_url;
    Opener m_opener;
};
