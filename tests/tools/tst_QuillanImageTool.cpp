// quillan-image run as a user would: its report of a file, its renders, and its answers to
// bad input.
#include <QtTest>

#include "../imageformats/FixturePattern.h"

namespace {

// The macro must expand to a string literal, since it is joined to the next literal at compile
// time. Names go through QLatin1String, so they have to stay plain ASCII.
QString fixture(const char* name) {
    return QStringLiteral(QUILLAN_TEST_DATA "/imageformats/") + QLatin1String(name);
}

// An exit code of -1 means there was no normal exit. The tests expect 0, 1 or 2, so a run that
// failed to start, hung or crashed cannot pass for one of them.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// The arguments reach the tool as a list with no shell between, so paths with spaces need no
// quoting. Output is read only once the process has ended.
Run run(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral(QUILLAN_IMAGE_TOOL), arguments);
    Run r;
    // False after a failed start as well as after 60 seconds; the early return keeps -1 and both
    // texts empty.
    if (!p.waitForFinished(60000))
        return r;
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is mapped to -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

}  // namespace

// Each test starts the built program anew through run() and judges it from outside, by exit code,
// output text and the image files it leaves in m_dir.
class tst_QuillanImageTool : public QObject {
    Q_OBJECT
private slots:
    void info_data();
    void info();
    void renderAtZoomWithAdjustments();
    void renderEachPage();
    void failures_data();
    void failures();

private:
    // Shared by the tests and removed with this object; each output has its own name, so no test
    // reads another's file.
    QTemporaryDir m_dir;
};

void tst_QuillanImageTool::info_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("multi-page TIFF")
        << fixture("tiff-3pages.tif")
        << "format: TTIFFGraphic\nsize: 13x7\npages: 3\norientation: 1\n";
    QTest::newRow("turned photograph")
        << fixture("jpeg-exif6.jpg")
        << "format: TgexJpegImage\nsize: 13x7\npages: 1\norientation: 6\n";
    QTest::newRow("animation") << fixture("gif-5frames.gif")
                               << "format: TGIFGraphic\nsize: 13x7\npages: 5\norientation: 0\n";
}

// The whole output is compared, so a further line or a changed order of lines fails too.
void tst_QuillanImageTool::info() {
    QFETCH(QString, file);
    QFETCH(QString, expected);
    const Run r = run({QStringLiteral("info"), file});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, expected);
}

void tst_QuillanImageTool::renderAtZoomWithAdjustments() {
    using namespace FixturePattern;
    const QString out = m_dir.filePath(QStringLiteral("zoomed.png"));
    // The nearest filter keeps the doubled pixels in their exact colours; a blending filter would
    // spoil the pixel comparison below.
    Run r = run({QStringLiteral("render"), fixture("png-rgb8.png"), out, QStringLiteral("--zoom"),
                 QStringLiteral("200"), QStringLiteral("--filter"), QStringLiteral("nearest"),
                 QStringLiteral("--rotate"), QStringLiteral("1"), QStringLiteral("--invert")});
    QCOMPARE(r.exitCode, 0);
    QImage shown(out);
    QCOMPARE(shown.size(), QSize(2 * kHeight, 2 * kWidth));
    // Pattern pixel (x, y) lands at (h - 1 - y, x) after the turn, doubled, inverted.
    const QRgb p = Rgb(4, 2);
    // For pattern pixel (4, 2) this reads column 2 * (kHeight - 3), row 8, the top left of its 2 x
    // 2 block. The mask drops the alpha byte, which ~ flips as well.
    QCOMPARE(shown.pixel(2 * (kHeight - 1 - 2), 2 * 4) & 0xFFFFFF, (~p) & 0xFFFFFF);

    const QString grey = m_dir.filePath(QStringLiteral("grey.png"));
    r = run({QStringLiteral("render"), fixture("jpeg-exif6.jpg"), grey, QStringLiteral("--grey"),
             QStringLiteral("--brightness"), QStringLiteral("110"),
             QStringLiteral("--no-autorotate")});
    QCOMPARE(r.exitCode, 0);
    shown = QImage(grey);
    QCOMPARE(shown.size(), QSize(kHeight, kWidth));  // left lying as stored
    QVERIFY(shown.allGray());
}

void tst_QuillanImageTool::renderEachPage() {
    const QString out = m_dir.filePath(QStringLiteral("page3.png"));
    const Run r = run({QStringLiteral("render"), fixture("tiff-3pages.tif"), out,
                       QStringLiteral("--page"), QStringLiteral("3")});
    QCOMPARE(r.exitCode, 0);
    // QImage comparison also looks at the format, so the file's own format is converted before
    // comparing.
    QCOMPARE(QImage(out).convertToFormat(QImage::Format_RGB32),
             FixturePattern::Image(FixturePattern::Kind::Bilevel));
}

// Exit code 2 stands for a wrong command line, 1 for a file or page that could not be read.
void tst_QuillanImageTool::failures_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString out = QDir::tempPath() + QStringLiteral("/never-written.png");
    QTest::newRow("no command") << QStringList() << 2 << "Usage:";
    QTest::newRow("unknown command") << QStringList{"show"} << 2 << "Usage:";
    QTest::newRow("zoom out of range")
        << QStringList{"render", fixture("png-rgb8.png"), out, "--zoom", "1001"} << 2
        << "--zoom must be a whole number from 20 to 1000.";
    QTest::newRow("unknown filter")
        << QStringList{"render", fixture("png-rgb8.png"), out, "--filter", "bicubic"} << 2
        << "Unknown filter \"bicubic\".";
    QTest::newRow("page beyond the file")
        << QStringList{"render", fixture("tiff-3pages.tif"), out, "--page", "4"} << 1
        << "Unsupported (uncommon) image subformat or not a valid image.";
    // A file that exists but holds text, so the refusal comes from its content.
    QTest::newRow("not an image")
        << QStringList{"info", QStringLiteral(QUILLAN_SOURCE_DIR "/tests/tools/CMakeLists.txt")}
        << 1 << "Unsupported (uncommon) image subformat or not a valid image.";
    // "TRUNCATED" is a marker that failures() replaces with the path of a cut file. The message is
    // given only up to its bracket.
    QTest::newRow("truncated JPEG")
        << QStringList{"info", "TRUNCATED"} << 1 << "Invalid JPEG image (";
}

void tst_QuillanImageTool::failures() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    if (arguments.contains(QLatin1String("TRUNCATED"))) {
        QFile in(fixture("jpeg-baseline.jpg"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QString cut = m_dir.filePath(QStringLiteral("cut.jpg"));
        QFile f(cut);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The first 400 bytes keep the start of the JPEG but not its end. The file is closed
        // before the tool runs, so that all of them are on disk.
        f.write(in.readAll().left(400));
        f.close();
        arguments.replace(arguments.indexOf(QLatin1String("TRUNCATED")), cut);
    }
    const Run r = run(arguments);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(tst_QuillanImageTool)
#include "tst_QuillanImageTool.moc"
