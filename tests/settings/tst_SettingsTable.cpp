// Every setting of the table round-trips through a real settings file: a first start reads
// its default; a value set within its limits is written under its key in its section, in
// the file's notation, and read back after a restart; a stored value outside its limits or
// of the wrong kind reads by the setting's rule; a set outside its limits is ignored or
// written as the default.
#include "DateTimeCodec.h"
#include "TSettingsManager.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Takes any name; the real store's own rules are tested with the typing library.
struct AcceptingStore : AutoReplaceStore {
    QString name;
    bool active = false;
    QString Filename() const override { return name; }
    void SetFilename(const QString& f) override { name = f; }
    bool Active() const override { return active; }
    void SetActive(bool a) override { active = a; }
    void SetResetCountWhenChanging(bool) override {}
    void DeleteUnusedItems(int) override {}
    void DeleteNeverusedItems(int) override {}
};

struct Store {
    explicit Store(const QString& path) : storage(path) {
        storage.Load();
        settings = std::make_unique<TSettingsManager>(
            &storage, nullptr, nullptr, std::make_unique<AcceptingStore>(), QString());
    }
    IniStorage storage;
    std::unique_ptr<TSettingsManager> settings;
};

void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// A current project whose section also reads the horizontal start positions, and whose
// time is in the float notation already.
const QByteArray projectFile =
    "[TMainForm]\nProjectName=Letters\n[TMainForm\\Projects]\nCount=1\nItem0=Letters\n"
    "[TMainForm\\Projects\\Letters]\nHorizontalPositioningType=2\nTimerNotation=1\n";

QString sectionOf(const SettingDef& d) {
    switch (d.scope) {
        case SettingScope::Global:
            return "TMainForm";
        case SettingScope::Paragraph:
            return "TMainForm\\ParagraphDefaults";
        case SettingScope::Project:
            break;
    }
    return "TMainForm\\Projects\\Letters";
}

bool isBool(const SettingDef& d) {
    return d.type == SettingType::Bool || d.type == SettingType::Bool1;
}

// A value within the setting's limits that is not its default.
QVariant sampleFor(const SettingDef& d, const QString& existingFile) {
    switch (d.type) {
        case SettingType::Bool1:
        case SettingType::Bool:
            return !d.defaultValue.toBool();
        case SettingType::DateTime:
            return 45123.625;
        case SettingType::String:
            if (d.rules & ExistingFile)
                return existingFile;
            if (d.id == SettingId::HelpFilename)
                return QStringLiteral("helpnl.chm");  // stored as a bare file name
            return QStringLiteral("C:\\Brieven 1811\\naïve = x;y %1");
        case SettingType::Integer:
            break;
    }
    if (d.id == SettingId::TimerNotation)
        return 1;  // the one notation a file is left with after a load
    const int def = d.defaultValue.toInt();
    for (int v : {def + 1, def - 1, d.readRange.low, d.writeRange.low}) {
        if (v != def && d.readRange.Contains(v) && d.writeRange.Contains(v))
            return v;
    }
    return {};
}

// The value as the file writes it.
QString fileText(const SettingDef& d, const QVariant& v) {
    switch (d.type) {
        case SettingType::Bool1:
        case SettingType::Bool:
            return v.toBool() ? "1" : "0";
        case SettingType::Integer:
            return QString::number(v.toInt());
        case SettingType::String:
            return v.toString();
        case SettingType::DateTime:
            return DateTimeCodec::EncodeFloat(v.toDouble());
    }
    return {};
}

}  // namespace

Q_DECLARE_METATYPE(SettingId)

class tst_SettingsTable : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void tableIsInIdOrderWithOneKeyPerSection() {
        QSet<QString> seen;
        for (int i = 0; i < SettingCount; ++i) {
            const SettingDef& d = SettingsTable::All()[i];
            QCOMPARE(int(d.id), i);
            QVERIFY2(SettingsTable::Find(d.property) == &d, d.property);
            const QString where = sectionOf(d) + "\\" + QString(d.key).toLower();
            QVERIFY2(!seen.contains(where), qPrintable(where));
            seen.insert(where);
        }
        QCOMPARE(int(SettingsTable::All().size()), SettingCount);
    }

    void roundTrip_data() {
        QTest::addColumn<SettingId>("id");
        for (const SettingDef& d : SettingsTable::All())
            QTest::newRow(d.property) << d.id;
    }
    void roundTrip() {
        QFETCH(SettingId, id);
        const SettingDef& d = SettingsTable::Def(id);
        const QString path = m_dir.filePath(QString("%1.ini").arg(d.property));
        const QString soundFile = m_dir.filePath("ding.wav");
        writeFile(soundFile, "RIFF");
        const QString section = sectionOf(d);
        const QString key = QString::fromLatin1(d.key);

        // A first start: the default (what another setting holds, for those that follow one).
        {
            QFile::remove(path);
            Store s(path);
            QVariant expected = d.defaultFrom != SettingId::Count ? s.settings->Value(d.defaultFrom)
                                                                  : d.defaultValue;
            // Centred images read no start positions: the fields keep what they held.
            if ((d.rules & (ReadUnlessCentred | ReadWhenLeftRight)) && !(d.rules & SetAtCreate))
                expected = isBool(d) ? QVariant(false) : QVariant(0);
            if (d.read == SettingRead::OnDemand)  // before a load writes anything
                QCOMPARE(s.settings->Value(id), expected);
            s.settings->LoadSettings();
            if (d.read != SettingRead::OnDemand)
                QCOMPARE(s.settings->Value(id), expected);
        }

        // Set, flushed, read back by the next start.
        const QVariant sample = sampleFor(d, soundFile);
        QVERIFY2(sample.isValid(), "no value within the limits");
        writeFile(path, projectFile);
        {
            Store s(path);
            s.settings->LoadSettings();
            if (d.write == SettingWrite::Never && id != SettingId::HelpFilename)
                s.settings->WriteStored(id, sample);
            else
                s.settings->SetValue(id, sample);
            QVERIFY(s.storage.Flush());
        }
        {
            Store s(path);
            QCOMPARE(s.storage.File().value(section, key).value_or("<missing>"),
                     fileText(d, sample));
            s.settings->LoadSettings();
            QCOMPARE(s.settings->Value(id), sample);
        }

        // Stored values the setting's reading rule turns into its default (or into 0).
        const auto readStored = [&](const QString& text) {
            writeFile(path, projectFile);
            Store s(path);
            s.storage.File().setValue(section, key, text);
            s.settings->LoadSettings();
            return s.settings->Value(id);
        };
        const auto defaultIn = [&] {
            writeFile(path, projectFile);
            Store s(path);
            s.settings->LoadSettings();
            return d.defaultFrom != SettingId::Count ? s.settings->Value(d.defaultFrom)
                                                     : d.defaultValue;
        };
        if (isBool(d)) {
            QCOMPARE(readStored("2").toBool(), d.type == SettingType::Bool);
            QCOMPARE(readStored("").toBool(), false);
        }
        if (d.type == SettingType::Integer && id != SettingId::TimerNotation) {
            QCOMPARE(readStored("abc"), defaultIn());
            QCOMPARE(readStored(""), d.readRange.Contains(0) ? QVariant(0) : defaultIn());
            if (d.readRange.low != INT_MIN)
                QCOMPARE(readStored(QString::number(d.readRange.low - 1)), defaultIn());
            if (d.readRange.high != INT_MAX)
                QCOMPARE(readStored(QString::number(d.readRange.high + 1)), defaultIn());
        }
        if (d.rules & ExistingFile)
            QCOMPARE(readStored(m_dir.filePath("gone.wav")), QVariant(QString()));

        // A set outside the write limits: ignored, or written as the default.
        if (d.type == SettingType::Integer && d.writeRange.IsLimit()) {
            writeFile(path, projectFile);
            Store s(path);
            s.settings->LoadSettings();
            const int outside =
                d.writeRange.low != INT_MIN ? d.writeRange.low - 1 : d.writeRange.high + 1;
            s.settings->SetValue(id, outside);
            const QString expected = d.outOfRange == OutOfRange::Ignore
                                         ? QString("<missing>")
                                         : fileText(d, d.defaultValue);
            QCOMPARE(s.storage.File().value(section, key).value_or("<missing>"), expected);
        }
    }
};

QTEST_GUILESS_MAIN(tst_SettingsTable)
#include "tst_SettingsTable.moc"
