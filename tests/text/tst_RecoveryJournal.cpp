// The recovery journal without a window: the file format and what counts as damaged, the
// journal following a document's changes (written, replaced, removed), the copy keeping
// every format the RTF writer knows, and the recovery folder as the next run sorts it.
#include "RecoveryFile.h"
#include "RecoveryStore.h"
#include "RecoveryWriter.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "TRecoveryJournal.h"
#include "TTextFileLock.h"
#include "TextFileFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <unistd.h>

namespace {

// Sets a file's modification time `secondsAgo` seconds in the past.
void age(const QString& name, int secondsAgo) {
    const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(-secondsAgo);
    QFile file(name);
    // ReadWrite keeps the content, where WriteOnly would truncate the file; setFileTime needs the
    // file to be open.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

RecoveryHeader headerFor(const QString& textFile, const QString& project = QString()) {
    RecoveryHeader header;
    header.TextFile = textFile;
    header.Project = project;
    header.Written = QDateTime::currentDateTimeUtc();
    return header;
}

// The plain text a recovery file holds; "<damaged>" when it does not decode.
QString recoveredText(const QString& file) {
    // A file that is not complete yet gives the marker text and no failure, which lets
    // QTRY_COMPARE poll through this function until the expected text is there.
    const RecoveryDecodeResult decoded = RecoveryFile::Decode(readFile(file));
    if (!decoded.Ok)
        return QStringLiteral("<damaged>");
    QTextDocument doc;
    RtfReader::Read(decoded.Rtf, &doc);
    return doc.toPlainText();
}

}  // namespace

// The tests go from the inside out: the encoding in memory, then the journal and its writer
// following a live document, then RecoveryStore sorting what earlier runs left. Each works in a
// temporary folder of its own, so neither files nor locks carry over from one test to the next.
class tst_RecoveryJournal : public QObject {
    Q_OBJECT
private:
    // Held by pointer so that init() can replace it; the assignment deletes the previous test's
    // folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Not created by init(). leaveRecoveryFile makes it for the tests that need old files, while
    // the journal and writer tests start without it and so rely on it being made for them.
    QString folder() const { return path(QStringLiteral("recovery")); }

    // A recovery file as a killed run leaves it: whole, and held by nobody.
    QString leaveRecoveryFile(const QString& textFile, const QString& text,
                              const QString& project = QString(),
                              const QString& session = QStringLiteral("old")) {
        QDir().mkpath(folder());
        // The session is part of the file name, so a second session gives a second copy of the
        // same text beside the first.
        const QString file =
            QDir(folder()).filePath(RecoveryFile::FileNameFor(textFile, project, session));
        // Written directly and not through RecoveryWriter, so no lock is taken on it.
        writeFile(file, RecoveryFile::Encode(headerFor(textFile, project), rtfOf(text)));
        return file;
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // ---- the file format -----------------------------------------------------------

    void encodedFilesDecodeToWhatWasWritten() {
        // Names may hold any byte but "/" and NUL: newlines and percent signs included.
        RecoveryHeader header;
        // The header is made of lines, so a newline in a name would end its field early if it were
        // written as it is; the percent sign and the " = " in the project test the escaping in the
        // same way.
        header.TextFile = QStringLiteral("/pages/Bl\u00e4tter 100%\nzwei/seite 1.rtf");
        header.Project = QStringLiteral("Kirchenb\u00fccher = 1");
        header.Caret = 17;
        // The odd milliseconds show that the time is kept to the millisecond, and UTC that it does
        // not shift with the machine's time zone.
        header.Written = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123), Qt::UTC);
        const QByteArray rtf = rtfOf(QStringLiteral("Taufe\n\n"));
        const RecoveryDecodeResult decoded =
            RecoveryFile::Decode(RecoveryFile::Encode(header, rtf));
        QVERIFY2(decoded.Ok, qPrintable(decoded.Error));
        QCOMPARE(decoded.Header.TextFile, header.TextFile);
        QCOMPARE(decoded.Header.Project, header.Project);
        QCOMPARE(decoded.Header.Caret, 17);
        QCOMPARE(decoded.Header.Written, header.Written);
        QCOMPARE(decoded.Rtf, rtf);
    }

    void damagedFilesAreRecognised_data() {
        QTest::addColumn<QByteArray>("data");
        const QByteArray whole = RecoveryFile::Encode(headerFor(QStringLiteral("/a.rtf")),
                                                      rtfOf(QStringLiteral("some text")));
        QByteArray flipped = whole;
        // Toggles one bit near the end of the text. The length stays right, so only a check of the
        // content itself can notice it.
        flipped[flipped.size() - 5] = flipped[flipped.size() - 5] ^ 0x20;
        QByteArray noLength = whole;
        // Renames the field, so the decoder no longer finds its length. The newline and the blank
        // in the pattern keep the match to the start of a header line.
        noLength.replace("\nlength ", "\nlengthy ");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut in the header") << whole.left(30);
        QTest::newRow("cut in the text") << whole.left(whole.size() - 3);
        QTest::newRow("a byte changed") << flipped;
        // The text before the extra bytes is intact; the file is refused because it is longer than
        // its header says.
        QTest::newRow("bytes appended") << whole + "}}";
        QTest::newRow("a header field missing") << noLength;
        QTest::newRow("not a recovery file") << QByteArray("{\\rtf1 hello}\n\n{\\rtf1}");
        QTest::newRow("zeros, as a power cut leaves them") << QByteArray(4096, '\0');
    }
    void damagedFilesAreRecognised() {
        QFETCH(QByteArray, data);
        const RecoveryDecodeResult decoded = RecoveryFile::Decode(data);
        QVERIFY(!decoded.Ok);
        QVERIFY(!decoded.Error.isEmpty());
    }

    void fileNamesTellTextsProjectsAndRunsApart() {
        const QString a = RecoveryFile::FileNameFor("/p/Seite 1.rtf", "A", "s1");
        // The readable part is the file's base name without its extension, with the blank replaced
        // by an underscore.
        QVERIFY(a.startsWith("Seite_1."));
        QVERIFY(a.endsWith(".s1.qrec"));
        // Same file name in another folder: the readable part is equal, so the rest of the name
        // has to tell the two apart.
        QVERIFY(a != RecoveryFile::FileNameFor("/q/Seite 1.rtf", "A", "s1"));
        QVERIFY(a != RecoveryFile::FileNameFor("/p/Seite 1.rtf", "B", "s1"));
        QVERIFY(a != RecoveryFile::FileNameFor("/p/Seite 1.rtf", "A", "s2"));
        QVERIFY(RecoveryFile::FileNameFor("", "", "s1").startsWith("untitled."));
        // Two runs must not share a session, or they would write to the same recovery file for the
        // same text.
        QVERIFY(RecoveryFile::NewSession() != RecoveryFile::NewSession());
    }

    // ---- the journal following a document --------------------------------------------

    void theJournalKeepsTheUnsavedStateAndLetsGoWhenSaved() {
        QTextDocument doc;
        RecoveryIdentity identity{path("page.rtf"), "Register", 0};
        // The identity is captured by reference and asked for through the function, so the journal
        // sees later changes to it. The journal is declared after the document and is therefore
        // destroyed before it.
        TRecoveryJournal journal(&doc, folder(), [&] { return identity; });

        QTextCursor cursor(&doc);
        cursor.insertText("Anno 1");
        // The snapshot follows the change after a delay, hence the polling. The file is written on
        // another thread, so WaitUntilWritten has to come before it is read.
        QTRY_VERIFY(!journal.CurrentFile().isEmpty());
        QVERIFY(journal.WaitUntilWritten());
        QCOMPARE(recoveredText(journal.CurrentFile()), QString("Anno 1"));
        const RecoveryDecodeResult decoded = RecoveryFile::Decode(readFile(journal.CurrentFile()));
        QCOMPARE(decoded.Header.TextFile, path("page.rtf"));
        QCOMPARE(decoded.Header.Project, QString("Register"));

        // Each change replaces the file's content; it is never left half written.
        for (const char* word : {"732 ", "den ", "9. ", "Mai"}) {
            cursor.insertText(word);
            // Polls the content and not the name, as the name stays the same from one snapshot to
            // the next.
            QTRY_COMPARE(recoveredText(journal.CurrentFile()), doc.toPlainText());
        }
        // Adds only an empty last paragraph; the text then ends in a newline, which must survive
        // the way through RTF.
        cursor.insertBlock();
        QTRY_COMPARE(recoveredText(journal.CurrentFile()), doc.toPlainText());

        // A save leaves nothing unsaved: the file goes.
        const QString file = journal.CurrentFile();
        // This is how the journal learns of a save. It lets go of the name at once, while the file
        // itself is removed by the writer, so the test waits before looking for it.
        doc.setModified(false);
        QVERIFY(journal.CurrentFile().isEmpty());
        QVERIFY(journal.WaitUntilWritten());
        QVERIFY(!QFile::exists(file));
        // Hidden files are listed too, since the writer's temporary files have names that begin
        // with a dot.
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 0);

        // The next change starts it again; a normal end removes it.
        cursor.insertText("!");
        QTRY_VERIFY(!journal.CurrentFile().isEmpty());
        QVERIFY(journal.WaitUntilWritten());
        const QString second = journal.CurrentFile();
        QVERIFY(QFile::exists(second));
        // No wait follows: the file must be gone by the time Close() returns.
        journal.Close();
        QVERIFY(!QFile::exists(second));
    }

    void aDiscardRemovesTheFileUntilTheNextChange() {
        QTextDocument doc;
        TRecoveryJournal journal(&doc, folder(), [&] {
            return RecoveryIdentity{path("p.rtf"), {}, 0};
        });
        QTextCursor cursor(&doc);
        cursor.insertText("declined");
        QTRY_VERIFY(!journal.CurrentFile().isEmpty());
        QVERIFY(journal.WaitUntilWritten());
        const QString file = journal.CurrentFile();
        // The document stays modified, so the modified flag cannot tell the journal about a
        // discard; it has to be told.
        journal.TextDiscarded();
        QVERIFY(journal.WaitUntilWritten());
        QVERIFY(!QFile::exists(file));
        // Still modified, but the user said no: nothing comes back by itself.
        QTest::qWait(50);
        QVERIFY(journal.CurrentFile().isEmpty());
        cursor.insertText(" and typed on");
        QTRY_VERIFY(!journal.CurrentFile().isEmpty());
        QVERIFY(journal.WaitUntilWritten());
        // The new snapshot holds the whole text, including the part that was declined before.
        QCOMPARE(recoveredText(journal.CurrentFile()), QString("declined and typed on"));
    }

    void aTextThatChangesItsNameMovesToItsNewFile() {
        QTextDocument doc;
        RecoveryIdentity identity{QString(), {}, 0};
        TRecoveryJournal journal(&doc, folder(), [&] { return identity; });
        QTextCursor cursor(&doc);
        cursor.insertText("untitled so far");
        QTRY_VERIFY(!journal.CurrentFile().isEmpty());
        const QString untitled = journal.CurrentFile();
        QVERIFY(QFileInfo(untitled).fileName().startsWith("untitled."));

        // A Save As whose write failed: the text is called after its new file now.
        identity.TextFile = path("chosen.rtf");
        cursor.insertText(".");
        QTRY_VERIFY(journal.CurrentFile() != untitled);
        QVERIFY(journal.WaitUntilWritten());
        // If the old file stayed, the next start would offer the same text twice, once as
        // untitled.
        QVERIFY(!QFile::exists(untitled));
        QCOMPARE(RecoveryFile::Decode(readFile(journal.CurrentFile())).Header.TextFile,
                 path("chosen.rtf"));
    }

    void theCopyKeepsEveryFormat() {
        // The copy is written on the writer's thread: whatever the editor can hold must
        // come out exactly as a save of the editor's own document would write it.
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        QTextCharFormat italicRed;
        italicRed.setFontItalic(true);
        italicRed.setForeground(Qt::red);
        italicRed.setFontPointSize(15);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        centred.setTopMargin(12);
        cursor.setBlockFormat(centred);
        cursor.insertText("Heading ", bold);
        cursor.insertText("with colour", italicRed);
        // The default block format ends the centring and the top margin, which a plain
        // insertBlock() would carry on.
        cursor.insertBlock(QTextBlockFormat());
        cursor.insertList(QTextListFormat::ListDecimal);
        cursor.insertText("first");
        cursor.insertBlock();
        cursor.insertText("second");
        // A block format without a list takes the paragraph out of the numbered list.
        cursor.insertBlock(QTextBlockFormat());
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        // The document holds the picture as a resource under the name that the image format refers
        // to. A copy without its resources would come out without the picture.
        doc.addResource(QTextDocument::ImageResource, QUrl("pic1"), png);
        QTextImageFormat image;
        image.setName("pic1");
        image.setWidth(8);
        image.setHeight(6);
        cursor.insertImage(image);
        // The last character lies outside the 16-bit range and takes two UTF-16 units, so the
        // writer must handle it as a pair.
        cursor.insertText("\u00e9\u00df \U0001D11E");
        doc.setModified(true);

        TRecoveryJournal journal(&doc, folder(), [&] {
            return RecoveryIdentity{path("fmt.rtf"), {}, 0};
        });
        // The journal was created after the edits and saw none of them, so the snapshot is asked
        // for directly.
        journal.SnapshotNow();
        QVERIFY(journal.WaitUntilWritten());
        const RecoveryDecodeResult decoded = RecoveryFile::Decode(readFile(journal.CurrentFile()));
        QVERIFY(decoded.Ok);
        // Compared as bytes with what the RTF writer makes of the original, so a format lost in
        // the copy shows even if the text is right.
        QCOMPARE(decoded.Rtf, RtfWriter::Write(&doc));
    }

    void theWriterKeepsTheOrderOfWritesAndRemovals() {
        RecoveryWriter writer;
        QSignalSpy failed(&writer, &RecoveryWriter::Failed);
        const QString file = QDir(folder()).filePath("order.qrec");
        for (int round = 0; round < 30; ++round) {
            auto doc = std::make_unique<QTextDocument>();
            doc->setPlainText(QString::number(round));
            // The writer takes ownership of the document, so each round needs one of its own.
            writer.Write(file, headerFor(path("order.rtf")), std::move(doc));
            // Rounds 2, 5 and so on up to 29 queue a removal right behind a write. If one overtook
            // the other, a removed file could come back or a later text could be lost.
            if (round % 3 == 2)
                writer.Remove(file);
        }
        QVERIFY(writer.WaitIdle());
        QVERIFY(!QFile::exists(file));  // round 29 ends with a removal
        auto last = std::make_unique<QTextDocument>();
        last->setPlainText("last");
        writer.Write(file, headerFor(path("order.rtf")), std::move(last));
        QVERIFY(writer.WaitIdle());
        QCOMPARE(recoveredText(file), QString("last"));
        // Held while this run owns it: another window leaves it alone.
        QVERIFY(TTextFileLock::IsInUse(file));
        QCOMPARE(failed.size(), 0);
        writer.Stop();
        // The file was in use a moment ago; stopping the writer gives up the lock, so another run
        // could now take the file over.
        QVERIFY(!TTextFileLock::IsInUse(file));
    }

    void aFolderThatCannotBeWrittenIsReported() {
        // Permission bits do not hold root back, so the write would succeed and there would be
        // nothing to report.
        if (::geteuid() == 0)
            QSKIP("root writes everywhere");
        QDir().mkpath(path("locked"));
        // The folder can be entered and listed, but nothing can be created in it, so making the
        // recovery folder below it fails.
        QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QTextDocument doc;
        TRecoveryJournal journal(&doc, path("locked/recovery"), [&] {
            return RecoveryIdentity{path("p.rtf"), {}, 0};
        });
        QSignalSpy failed(&journal, &TRecoveryJournal::WriteFailed);
        QTextCursor(&doc).insertText("x");
        QTRY_COMPARE(failed.size(), 1);
        QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
    }

    // ---- the recovery folder at the next start ---------------------------------------

    void theNextRunSortsTheFolder() {
        // Offered: a text newer than its file, an untitled text, a text whose file vanished,
        // one the user kept for later although its file was saved since.
        writeFile(path("older.rtf"), rtfOf("old words"));
        // The recovery file written next is then 100 seconds younger than its text file, which
        // makes it worth offering.
        age(path("older.rtf"), 100);
        const QString newer = leaveRecoveryFile(path("older.rtf"), "old words and new ones");
        const QString untitled = leaveRecoveryFile(QString(), "never saved");
        const QString vanished = leaveRecoveryFile(path("gone.rtf"), "its file is gone");
        writeFile(path("kept.rtf"), rtfOf("saved later"));
        QString kept = leaveRecoveryFile(path("kept.rtf"), "kept for later");
        // Its text file was saved 200 seconds later, so without the mark set below it would be
        // removed as superseded.
        age(kept, 200);
        RecoveryStore store(folder());
        {
            RecoveryOffer offer;
            offer.File = kept;
            QVERIFY(store.KeepForLater(offer));
            // KeepForLater renames the file and so records the choice in the name itself; the test
            // follows the new name.
            kept.replace(".qrec", ".kept.qrec");
        }
        // Removed: superseded by a later save, or holding exactly what the file holds.
        writeFile(path("saved.rtf"), rtfOf("saved after the recovery file"));
        const QString superseded = leaveRecoveryFile(path("saved.rtf"), "before the save");
        // The opposite of older.rtf: here the text file is the younger one.
        age(superseded, 50);
        writeFile(path("same.rtf"), rtfOf("identical"));
        // By time alone this recovery file would be offered, as it is 100 seconds younger; it goes
        // because both hold the same text.
        age(path("same.rtf"), 100);
        const QString same = leaveRecoveryFile(path("same.rtf"), "identical");
        // Removed: an older copy of the same text (a restore killed before it was done).
        const QString repeated =
            leaveRecoveryFile(path("gone.rtf"), "its file is gone", QString(), "older");
        age(repeated, 30);
        // Left alone: another project's, a live one, a young temporary file.
        const QString otherProject = leaveRecoveryFile(path("b.rtf"), "project B", "B");
        // The writer stays in scope until the end of the test, and with it the lock that marks its
        // file as live during both scans.
        RecoveryWriter live;
        const QString liveFile = QDir(folder()).filePath("live.x.y.qrec");
        auto liveDoc = std::make_unique<QTextDocument>();
        liveDoc->setPlainText("being typed");
        live.Write(liveFile, headerFor(path("live.rtf")), std::move(liveDoc));
        QVERIFY(live.WaitIdle());
        // The content is no valid recovery file either, yet it must not be reported as damaged:
        // another run may still be writing it.
        writeFile(QDir(folder()).filePath(".young.qrec.Ab12Cd"), "half");
        // Removed as stale: a temporary file a killed writer left long ago.
        const QString stale = QDir(folder()).filePath(".stale.qrec.Xy34Zw");
        writeFile(stale, "half");
        // An hour is old enough to count as abandoned; the one above differs from it only in age.
        age(stale, 3600);
        // Damaged: moved aside and reported.
        const QString damaged = leaveRecoveryFile(path("d.rtf"), "will be cut");
        writeFile(damaged, readFile(damaged).left(90));

        // The function tells the scan which projects to consider; here only the texts that belong
        // to none.
        const RecoveryScanResult scan =
            store.Scan([](const QString& project) { return project.isEmpty(); });

        QStringList offered;
        for (const RecoveryOffer& offer : scan.Offers)
            offered << offer.File;
        // Compared as sets, since the order of the three young files depends on times that lie
        // close together.
        QCOMPARE(QSet<QString>(offered.begin(), offered.end()),
                 QSet<QString>({newer, untitled, vanished, kept}));
        // This file was written last of the four and then set back 200 seconds, so the order goes
        // by the file's time, which the renaming must have left alone.
        QCOMPARE(scan.Offers.constFirst().File, kept);  // the oldest first
        for (const RecoveryOffer& offer : scan.Offers)
            QCOMPARE(offer.Kept, offer.File == kept);
        QVERIFY(!QFile::exists(superseded));
        QVERIFY(!QFile::exists(same));
        QVERIFY(!QFile::exists(repeated));
        QVERIFY(QFile::exists(otherProject));
        QVERIFY(QFile::exists(liveFile));
        QVERIFY(QFile::exists(QDir(folder()).filePath(".young.qrec.Ab12Cd")));
        QVERIFY(!QFile::exists(stale));

        // Damaged files are moved and not deleted: the original place is empty, and the copy has
        // the same name and still all 90 bytes.
        QCOMPARE(scan.Damaged.size(), 1);
        QCOMPARE(scan.Damaged.constFirst().File, damaged);
        QVERIFY(!QFile::exists(damaged));
        QCOMPARE(scan.Damaged.constFirst().KeptAs,
                 QDir(store.DamagedFolder()).filePath(QFileInfo(damaged).fileName()));
        QCOMPARE(readFile(scan.Damaged.constFirst().KeptAs).size(), 90);

        // Another project's files are offered when that project is asked for.
        const RecoveryScanResult projectB =
            store.Scan([](const QString& project) { return project == "B"; });
        // The texts offered above still exist but belong to no project, so they are not offered
        // here.
        QCOMPARE(projectB.Offers.size(), 1);
        QCOMPARE(projectB.Offers.constFirst().File, otherProject);
        // The first scan has already moved the damaged file away, so it is not reported a second
        // time.
        QVERIFY(projectB.Damaged.isEmpty());

        QVERIFY(store.Discard(projectB.Offers.constFirst()));
        QVERIFY(!QFile::exists(otherProject));
    }
};

QTEST_GUILESS_MAIN(tst_RecoveryJournal)
#include "tst_RecoveryJournal.moc"
