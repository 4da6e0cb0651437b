/*
 * Reads the screens and a widget's chain of parents from Qt at the moment of the call.
 */
#include "ReportSources.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

std::vector<ScreenInfo> CurrentScreens() {
    std::vector<ScreenInfo> screens;
    for (const QScreen* s : QGuiApplication::screens()) {
        // Qt gives the size in scaled units; 1280x720 at a ratio of 1.5 becomes 1920x1080 device
        // pixels.
        const QSize pixels = s->size() * s->devicePixelRatio();
        screens.push_back(
            {pixels.width(), pixels.height(), int(s->logicalDotsPerInch() + 0.5), s->depth()});
    }
    return screens;
}

QStringList ActiveControlsHierarchy(const QWidget* focused) {
    QStringList lines;
    for (const QWidget* w = focused; w; w = w->parentWidget()) {
        lines << QStringLiteral("%1 \"%2\"")
                     .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
    }
    return lines;
}
