// The Scroll Lock reader: off without X11, and following the keyboard indicator of a real X
// server (a private Xvfb) as it is switched on and off.
#include "X11ScrollLock.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>

#include <X11/XKBlib.h>

class tst_X11ScrollLock : public QObject {
    Q_OBJECT

private slots:
    void offWithoutX11() {
        QCOMPARE(QGuiApplication::platformName(), QString("offscreen"));
        QVERIFY(!X11ScrollLock().IsOn());
        QVERIFY(!X11ScrollLock(":no-such-display").IsOn());
    }

    void followsTheIndicatorOfAnXServer() {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty()) {
            QSKIP("Xvfb is not installed");
        }
        QProcess server;
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // -displayfd writes the display number the server chose once it accepts clients.
        server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp"});
        QVERIFY(server.waitForStarted());
        QByteArray number;
        while (!number.endsWith('\n') && server.waitForReadyRead(10000)) {
            number += server.readAllStandardOutput();
        }
        QVERIFY2(!number.trimmed().isEmpty(), "Xvfb gave no display");
        const QByteArray display = ":" + number.trimmed();

        {
            // Both connections close before the server goes, or Xlib ends the process.
            X11ScrollLock reader(display);
            QVERIFY(!reader.IsOn());
            const std::unique_ptr<Display, int (*)(Display*)> connection(
                XOpenDisplay(display.constData()), XCloseDisplay);
            Display* keyboard = connection.get();
            QVERIFY(keyboard);
            const Atom scrollLock = XInternAtom(keyboard, "Scroll Lock", False);
            for (const bool on : {true, false}) {
                QVERIFY(XkbSetNamedIndicator(keyboard, scrollLock, True, on, False, nullptr));
                XSync(keyboard, False);
                QCOMPARE(reader.IsOn(), on);
            }
        }
        server.terminate();
        server.waitForFinished();
    }
};

QTEST_MAIN(tst_X11ScrollLock)
#include "tst_X11ScrollLock.moc"
