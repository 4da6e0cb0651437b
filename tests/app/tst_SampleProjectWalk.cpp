// The bundled sample project as a newcomer meets it, with the settings `make run` starts it
// with: from the first page, F6 walks through every page of every file (a sideways photo, a
// two-page spread, the pages of a TIFF, the pages of a PDF rendered on the way), saving each
// page's text silently beside its image, and F5 walks back through the same pages; each
// Enter moves the page by one line of its text.
#include "MessageBoxAnswerer.h"
#include "PdfController.h"
#include "QuilIniConverter.h"
#include "TImageNavigator.h"
#include "TMainForm.h"
#include "TPellImgView.h"
#include "TPellProgressDialog.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

const QString sample = QStringLiteral(QUILLAN_SOURCE_DIR) + "/resources/sample/";

// The distance between lines of a page: the row shift at which its ink profile best
// matches itself.
int lineSpacing(const QString& file) {
    const QImage page = QImage(file).convertToFormat(QImage::Format_Grayscale8);
    std::vector<double> ink(size_t(page.height()));
    double mean = 0;
    for (int y = 0; y < page.height(); ++y) {
        const uchar* row = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x)
            ink[size_t(y)] += 255 - row[x];
        mean += ink[size_t(y)] / page.height();
    }
    for (double& v : ink)
        v -= mean;
    int best = 0;
    double bestScore = 0;
    for (int lag = 20; lag <= 150; ++lag) {
        double score = 0;
        for (size_t y = 0; y + size_t(lag) < ink.size(); ++y)
            score += ink[y] * ink[y + size_t(lag)];
        score /= double(ink.size() - size_t(lag));
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

}  // namespace

class tst_SampleProjectWalk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void nextAndPreviousWalkThroughEveryPage();
    void enterMovesTheSamplePageByOneLine();

private:
    // The sample project copied as `make run` copies it, and its window.
    std::unique_ptr<TMainForm> start();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_project;
};

void tst_SampleProjectWalk::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_project = m_dir->filePath("project");
}

std::unique_ptr<TMainForm> tst_SampleProjectWalk::start() {
    QDir().mkpath(m_project);
    for (const QString& f : QDir(sample).entryList({"page-*"}, QDir::Files))
        if (!QFile::copy(sample + f, m_project + "/" + f))
            return nullptr;
    IniLocatorInput in;
    in.appDataFolder = m_dir->filePath("config");
    const IniLocatorResult located = LocateIniFile(in);
    QFile templ(QStringLiteral(QUILLAN_SOURCE_DIR) + "/scripts/sample-settings.ini");
    QFile ini(located.location.IniFilePath);
    if (!templ.open(QIODevice::ReadOnly) || !ini.open(QIODevice::WriteOnly))
        return nullptr;
    ini.write(templ.readAll().replace("@PROJECT@", m_project.toUtf8()));
    ini.close();
    auto w = std::make_unique<TMainForm>(located.location, CommandLineOptions{});
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    return w;
}

void tst_SampleProjectWalk::nextAndPreviousWalkThroughEveryPage() {
    auto w = start();
    QVERIFY(w);
    if (!w->Pdf()->PdfSupported())
        QSKIP("the PDF library is not installed");
    MessageBoxAnswerer unexpected({});

    const QStringList pages{"page-01-register.jpg",
                            "page-02-register-sideways.jpg",
                            "page-03-04-accounts.jpg",
                            "page-05-proclamation.tif [p. 001]",
                            "page-05-proclamation.tif [p. 002]",
                            "page-05-proclamation.tif [p. 003]",
                            "page-06-deed.pdf p. 001.jpg",
                            "page-06-deed.pdf p. 002.jpg"};
    QCOMPARE(w->ImageNavigator()->ShownEntry(), m_project + "/" + pages.first());
    w->Editor()->setFocus();
    QTest::keyClicks(w->Editor(), "Register of the parish");
    for (const QString& entry : pages.mid(1)) {
        w->ImageNavigator()->NextPictActnExecute();
        QTRY_COMPARE_WITH_TIMEOUT(w->ImageNavigator()->ShownEntry(), m_project + "/" + entry,
                                  30000);
        QTRY_VERIFY_WITH_TIMEOUT(!w->Pdf()->PdfThreadRunning(), 30000);
    }
    // Back again: from the PDF's first page past the PDF's own entry to the TIFF's last page.
    for (qsizetype i = pages.size() - 2; i >= 0; --i) {
        w->ImageNavigator()->PrevPictActnExecute();
        QCOMPARE(w->ImageNavigator()->ShownEntry(), m_project + "/" + pages.at(i));
    }
    QVERIFY(unexpected.seen().empty());
    QFile text(m_project + "/page-01-register.rtf");
    QVERIFY(text.open(QIODevice::ReadOnly));
    QVERIFY(text.readAll().contains("Register of the parish"));
    QVERIFY(w->close());
}

void tst_SampleProjectWalk::enterMovesTheSamplePageByOneLine() {
    auto w = start();
    QVERIFY(w);
    const int spacing = lineSpacing(m_project + "/page-01-register.jpg");
    QVERIFY2(qAbs(w->GlobalSettings()->NumPixels2Move() - spacing) <= 1,
             qPrintable(QString::number(spacing)));
    TPellImgView* view = w->ImgView();
    QCOMPARE(view->Zoom(), 100);
    const int before = view->VertImagePos();
    w->Editor()->setFocus();
    QTest::keyClick(w->Editor(), Qt::Key_Return);
    QCOMPARE(view->VertImagePos(), before + w->GlobalSettings()->NumPixels2Move());
    QVERIFY(w->close());
}

QTEST_MAIN(tst_SampleProjectWalk)
#include "tst_SampleProjectWalk.moc"
