// Help: "&Help information" opens the user guide at its table of contents, and F1 opens it
// at the topic of the nearest help context number: of the item or menu open, else of the
// focused widget or the nearest of its parents that has one (the dynamic property
// "helpContext"). The guide opens in the desktop's browser.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;
class TCommandRegistry;

class THelpController : public QObject {
    Q_OBJECT
public:
    // Opens an address; the desktop's handler unless a test gives its own.
    using UrlOpener = std::function<bool(const QUrl&)>;

    THelpController(QWidget* window, TCommandRegistry& commands, QString manualFolder,
                    QObject* parent = nullptr);
    ~THelpController() override;

    void SetUrlOpener(UrlOpener opener) { m_open = std::move(opener); }
    QString ManualFolder() const { return m_manualFolder; }
    // The guide follows the language of the user interface where it is translated.
    void SetLanguage(const QString& code);

    void HelpShowHelpActnExecute();
    // Opens the guide at the topic of `context` (0: the table of contents).
    void ShowHelpContext(int context);
    // The help context F1 means now: of the open menu or its item, else of `widget` or its
    // nearest parent that has one.
    static int NearestHelpContext(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    QString m_baseFolder;    // the English guide
    QString m_manualFolder;  // the guide in the language in use
    UrlOpener m_open;
};
