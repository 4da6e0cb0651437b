// The user guide from the real main window: F1 opens the page (and the place on it) about
// the part of the window the user is in, Shift+F1 the contents, and every topic the help
// context table names is a page of the guide with that place on it. The address is caught
// where the window would hand it to the desktop, so no browser starts.
#include "HelpContexts.h"
#include "TCommandRegistry.h"
#include "THelpController.h"
#include "TMainForm.h"
#include "TPellImgView.h"
#include "TestIniLocation.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

// Drives one real TMainForm, built in initTestCase and shared by the tests, and reads the outcome
// from m_opened, the list that the replaced URL opener fills. The key tests send a key to a
// widget, then compare the one caught address with what guide() builds from the controller's own
// manual folder. Two more tests read the manual's HTML from the source tree and look for the files
// and ids it should hold. The language test stands apart: it makes a small manual in the temporary
// folder and a controller of its own, so the shared window keeps its language.
class tst_HelpTopics : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_window.reset(); }
    // Runs before each test function and each data row, so a size of 1 later counts only the
    // addresses that row opened.
    void init() { m_opened.clear(); }
    void f1OpensTheTopicOfWhereTheUserIs_data();
    void f1OpensTheTopicOfWhereTheUserIs();
    void shiftF1OpensTheContents();
    void everyTopicIsAPlaceInTheGuide();
    void everyLinkAndPictureOfTheGuideIsThere();
    void theGuideFollowsTheLanguage();

private:
    // The guide's address of `page`, with `anchor` when given.
    QString guide(const QString& page, const QString& anchor = {}) const;

    // Declared before m_window so that it is destroyed after it: the window's settings file lies
    // in this folder.
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm> m_window;
    QList<QUrl> m_opened;
};

void tst_HelpTopics::initTestCase() {
    // Must come before the window is built, so that standard paths looked up from then on are the
    // test ones and not the user's.
    QStandardPaths::setTestModeEnabled(true);
    m_window = std::make_unique<TMainForm>(LocateTestIni(m_dir.path()), CommandLineOptions{});
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Wide enough for every box to stand in its tool bar.
    m_window->resize(1400, 900);
    // The lambda keeps a pointer to this object, which outlives the window.
    m_window->Help()->SetUrlOpener([this](const QUrl& url) {
        m_opened << url;
        return true;
    });
    // From the build tree the guide is the source tree's.
    QCOMPARE(QDir(m_window->Help()->ManualFolder()).canonicalPath(),
             QDir(QStringLiteral(QUILLAN_SOURCE_DIR) + "/docs/manual").canonicalPath());
}

QString tst_HelpTopics::guide(const QString& page, const QString& anchor) const {
    QUrl url = QUrl::fromLocalFile(QDir(m_window->Help()->ManualFolder()).filePath(page));
    // Setting an empty fragment could leave a trailing # on the address and spoil the comparison,
    // so a page without a place gets none.
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url.toString();
}

// "editor" and "image" are special words handled by the test itself; the other values of `where`
// are names looked up in the command registry, first as a menu and then as a widget.
void tst_HelpTopics::f1OpensTheTopicOfWhereTheUserIs_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("anchor");
    QTest::newRow("editor") << "editor"
                            << "transcription-loop.html"
                            << "editor";
    QTest::newRow("image view") << "image"
                                << "transcription-loop.html"
                                << "image";
    QTest::newRow("a box on a tool bar") << "ZoomCombo"
                                         << "window.html"
                                         << "toolbars";
    QTest::newRow("the view menu open") << "ViewMenu"
                                        << "menus-and-keys.html"
                                        << "view";
    QTest::newRow("the image pop-up open") << "pmImage"
                                           << "image-adjustments.html"
                                           << "pop-ups";
    QTest::newRow("the editor's pop-up open") << "EditPopup"
                                              << "typing-aids.html"
                                              << "pop-up";
}

void tst_HelpTopics::f1OpensTheTopicOfWhereTheUserIs() {
    QFETCH(QString, where);
    QFETCH(QString, page);
    QFETCH(QString, anchor);
    TCommandRegistry* commands = m_window->Commands();
    QWidget* target = nullptr;
    if (where == "editor") {
        target = m_window->Editor();
    } else if (where == "image") {
        target = m_window->ImgView();
    } else if (QMenu* menu = commands->Menu(where)) {
        // popup() returns at once, where exec() would block here until the menu closed and the key
        // could never be sent.
        menu->popup(m_window->geometry().center());
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        target = menu;
    } else {
        target = commands->Widget(where);
    }
    QVERIFY(target);
    // An open menu takes the keyboard as a pop-up, so only ordinary widgets are given focus. Focus
    // may arrive a few events later, hence the wait.
    if (!qobject_cast<QMenu*>(target)) {
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
    }
    QTest::keyClick(target, Qt::Key_F1);
    // The size is checked first because a failed QCOMPARE leaves the function, so first() is never
    // called on an empty list.
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.first().toString(), guide(page, anchor));
    // The open menu made way for the guide.
    if (auto* menu = qobject_cast<QMenu*>(target))
        QTRY_VERIFY(!menu->isVisible());
}

void tst_HelpTopics::shiftF1OpensTheContents() {
    m_window->Editor()->setFocus();
    QTest::keyClick(m_window->Editor(), Qt::Key_F1, Qt::ShiftModifier);
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.first().toString(), guide("index.html"));
}

void tst_HelpTopics::everyTopicIsAPlaceInTheGuide() {
    const QDir manual(QStringLiteral(QUILLAN_SOURCE_DIR) + "/docs/manual");
    for (const HelpContexts::Topic& topic : HelpContexts::Topics()) {
        // A topic without an anchor has a null pointer there, shown as an empty string. The text
        // names the failing topic, since the first failure ends the whole loop.
        const QString what = QString("help context %1: %2#%3")
                                 .arg(topic.context)
                                 .arg(topic.page, topic.anchor ? topic.anchor : "");
        QFile page(manual.filePath(topic.page));
        QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(what));
        const QString html = QString::fromUtf8(page.readAll());
        if (topic.anchor) {
            // The word boundary keeps an attribute that merely ends in these letters, such as
            // grid="view", from passing as id="view".
            const QRegularExpression id(QString("\\bid=\"%1\"").arg(topic.anchor));
            QVERIFY2(html.contains(id), qPrintable(what));
        }
    }
}

void tst_HelpTopics::everyLinkAndPictureOfTheGuideIsThere() {
    const QDir manual(QStringLiteral(QUILLAN_SOURCE_DIR) + "/docs/manual");
    // Takes the quoted value of href or src. The value may not hold a colon, so addresses with a
    // scheme, such as https: or mailto:, are passed over and only references within the guide are
    // checked.
    const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\":]+)\""));
    const QStringList pages = manual.entryList({"*.html"}, QDir::Files);
    // A wrong or empty folder would give no pages and the loop would pass without checking
    // anything; this stops that.
    QVERIFY(pages.contains("index.html"));
    for (const QString& name : pages) {
        QFile page(manual.filePath(name));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        for (const auto& m : reference.globalMatch(html)) {
            const QString target = m.captured(1);
            // "window.html#toolbars" gives the file window.html and the anchor toolbars. "#view"
            // gives an empty file, which below means the page being read, and "window.html" gives
            // an empty anchor, so only the file has to open.
            const QString file = target.section('#', 0, 0);
            const QString anchor = target.section('#', 1);
            const QString what = name + ": " + target;
            QFile linked(manual.filePath(file.isEmpty() ? name : file));
            QVERIFY2(linked.open(QIODevice::ReadOnly), qPrintable(what));
            if (!anchor.isEmpty())
                QVERIFY2(QString::fromUtf8(linked.readAll()).contains("id=\"" + anchor + "\""),
                         qPrintable(what));
        }
    }
}

void tst_HelpTopics::theGuideFollowsTheLanguage() {
    // A guide translated into German lies in its own folder; other languages read English.
    const QString manual = m_dir.filePath("manual");
    QVERIFY(QDir().mkpath(manual + "/de"));
    // Opening for writing creates the files, and they stay empty: the lookups below need no
    // content.
    for (const QString& page : {manual + "/index.html", manual + "/de/index.html"}) {
        QFile f(page);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(HelpContexts::ManualFolderForLanguage(manual, "de"), manual + "/de");
    // A territory falls back to its language: there is no de_AT folder, so the de one is used.
    QCOMPARE(HelpContexts::ManualFolderForLanguage(manual, "de_AT"), manual + "/de");
    QCOMPARE(HelpContexts::ManualFolderForLanguage(manual, "fr"), manual);
    QCOMPARE(HelpContexts::ManualFolderForLanguage(manual, "en"), manual);
    // Joined to the manual folder as it stands, this name would lead to the existing de folder.
    // The expected answer is the English one, so a language name can't act as a path.
    QCOMPARE(HelpContexts::ManualFolderForLanguage(manual, "../manual/de"), manual);

    QWidget window;
    TCommandRegistry commands(&window);
    THelpController help(&window, commands, manual);
    help.SetLanguage("de");
    QCOMPARE(help.ManualFolder(), manual + "/de");
    // Switching from a translated guide to a language without one must return to the base folder,
    // not stay in de.
    help.SetLanguage("nl");
    QCOMPARE(help.ManualFolder(), manual);
}

// Supplies main() with a QApplication, which the widgets need. The moc include follows because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_HelpTopics)
#include "tst_HelpTopics.moc"
