// Header lines are "key value" with percent-encoded UTF-8 values (a file name may hold any
// byte but "/" and NUL, newlines included); a blank line ends the header.
#include "RecoveryFile.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QRandomGenerator>

namespace {

// Builds and parses the bytes of a recovery file and makes up its file name. Encode puts the magic
// line and the key lines before a blank line and the RTF. Decode splits at that blank line and
// checks magic, fields, length and checksum in turn, returning through damaged at the first
// failure. Nothing here touches the disk, and a change to the header layout has to be made in both
// functions.
const QByteArray kMagic = QByteArrayLiteral("QuillanRecovery 1");

QByteArray checksumOf(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

QByteArray line(const char* key, const QByteArray& value) {
    return QByteArray(key) + ' ' + value + '\n';
}

RecoveryDecodeResult damaged(const QString& why) {
    RecoveryDecodeResult result;
    result.Error = why;
    return result;
}

}  // namespace

namespace RecoveryFile {

QByteArray Encode(const RecoveryHeader& header, const QByteArray& rtf) {
    QByteArray out = kMagic + '\n';
    // Encoding turns a newline into %0A, so a path can neither add a header line nor end the
    // header early. An empty name leaves nothing after the blank and still decodes.
    out += line("text", header.TextFile.toUtf8().toPercentEncoding());
    out += line("project", header.Project.toUtf8().toPercentEncoding());
    out += line("caret", QByteArray::number(header.Caret));
    out += line("written", header.Written.toUTC().toString(Qt::ISODateWithMs).toLatin1());
    out += line("length", QByteArray::number(rtf.size()));
    out += line("sha256", checksumOf(rtf));
    out += '\n';
    return out + rtf;
}

RecoveryDecodeResult Decode(const QByteArray& data) {
    // Only the first blank line counts; later ones belong to the RTF.
    const qsizetype end = data.indexOf("\n\n");
    if (end < 0)
        return damaged(QStringLiteral("the header is incomplete"));
    const QList<QByteArray> lines = data.left(end).split('\n');
    // split returns at least one element even for an empty header, so constFirst has something to
    // refer to.
    if (lines.constFirst() != kMagic)
        return damaged(QStringLiteral("it is not a Quillan recovery file"));
    QHash<QByteArray, QByteArray> fields;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype space = lines[i].indexOf(' ');
        if (space < 0)
            return damaged(QStringLiteral("header line %1 is malformed").arg(i + 1));
        // The first blank separates key and value. A repeated key keeps its last value, and
        // unknown keys are stored but not used.
        fields.insert(lines[i].left(space), lines[i].mid(space + 1));
    }
    // Presence is checked first because a missing key would later read as an empty value, and an
    // empty "text" means an untitled text.
    for (const char* key : {"text", "project", "caret", "written", "length", "sha256"}) {
        if (!fields.contains(key))
            return damaged(QStringLiteral("the header lacks \"%1\"").arg(QLatin1String(key)));
    }

    RecoveryDecodeResult result;
    result.Rtf = data.mid(end + 2);
    bool lengthOk = false;
    const qsizetype length = fields.value("length").toLongLong(&lengthOk);
    if (!lengthOk || length != result.Rtf.size())
        return damaged(QStringLiteral("the text is %1 bytes long instead of %2")
                           .arg(result.Rtf.size())
                           .arg(QString::fromLatin1(fields.value("length"))));
    if (checksumOf(result.Rtf) != fields.value("sha256"))
        return damaged(QStringLiteral("the text does not match its checksum"));
    result.Header.TextFile = QString::fromUtf8(QByteArray::fromPercentEncoding(fields["text"]));
    result.Header.Project = QString::fromUtf8(QByteArray::fromPercentEncoding(fields["project"]));
    // A caret that is not a number becomes 0, as does a negative one; no upper limit is applied
    // here.
    result.Header.Caret = std::max(0, fields.value("caret").toInt());
    result.Header.Written =
        QDateTime::fromString(QString::fromLatin1(fields.value("written")), Qt::ISODateWithMs);
    result.Ok = true;
    return result;
}

QString FileNameFor(const QString& textFile, const QString& project, const QString& session) {
    // baseName stops at the first dot: "v1.2.rtf" gives "v1", and ".notes" gives an empty stem,
    // which becomes "text" below.
    QString stem = textFile.isEmpty() ? QStringLiteral("untitled") : QFileInfo(textFile).baseName();
    for (QChar& c : stem) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')))
            c = QLatin1Char('_');
    }
    stem = stem.left(40);
    if (stem.isEmpty())
        stem = QStringLiteral("text");
    // The NUL byte keeps the two parts distinct. Without it, project "ab" with text "c" would hash
    // like project "a" with text "bc".
    const QByteArray identity = project.toUtf8() + '\0' + textFile.toUtf8();
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(12));
    return stem + QLatin1Char('.') + hash + QLatin1Char('.') + session + QLatin1String(Suffix);
}

QString NewSession() {
    // The mask keeps 48 random bits, which take at most ten characters in base 36. Only digits and
    // lower-case letters occur, so the session adds no dot to the file name.
    return QString::number(QRandomGenerator::system()->generate64() & 0xffffffffffffULL, 36);
}

}  // namespace RecoveryFile
