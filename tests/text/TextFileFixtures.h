// Small file helpers the text tests share: read and write whole files, and the RTF a plain
// text is saved as.
#pragma once

#include "RtfWriter.h"

#include <QFile>
#include <QTest>
#include <QTextDocument>

inline QByteArray readFile(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString& name, const QByteArray& data) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

inline QByteArray rtfOf(const QString& text) {
    QTextDocument doc;
    doc.setPlainText(text);
    return RtfWriter::Write(&doc);
}
