// Program and system information for reports.
#include "QuilInfoSupplier.h"

#include "LibraryVersions.h"
#include "LoadedModules.h"
#include "QuillanBuildConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSysInfo>
#include <cmath>

namespace QuilInfoSupplier {

namespace {

// Turns program state, kernel files under /proc and the module list into text lines for reports.
// Each section is appended to the caller's list as an empty line, a title with its underline, and
// then the content, so the order of calls is the order of the sections. The module and process
// sections gather their data before they touch the list, which lets them return false with nothing
// added. No state is kept between calls.
QString label(bool translate, const char* text) {
    // The English text is also the lookup key, so changing a label here loses its translation, and
    // translate() then gives back the English.
    return translate ? QCoreApplication::translate("QuilInfoSupplier", text)
                     : QString::fromLatin1(text);
}

QByteArray readProcFile(const QString& path) {
    // Files under /proc report no size; read until the end.
    QFile f(path);
    // An unreadable file looks like an empty one; the parsers make empty names and zeros of it,
    // not an error.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Values of /proc/meminfo in MB.
qint64 meminfoMb(const QByteArray& meminfo, const char* key) {
    for (const QByteArray& line : meminfo.split('\n')) {
        // The colon is part of the match, so a key cannot hit a longer one that merely begins with
        // it.
        if (line.startsWith(QByteArray(key) + ':')) {
            // The kernel pads the number and gives it in kB: "MemTotal:       16318480 kB" leaves
            // "16318480" as the first part, which is 15936 MB. value(0) and toLongLong() make 0 of
            // a missing or odd number.
            const QList<QByteArray> parts = line.mid(qstrlen(key) + 1).simplified().split(' ');
            return parts.value(0).toLongLong() / 1024;
        }
    }
    return 0;
}

}  // namespace

void AddSectionTitle(QStringList& lines, const QString& title) {
    lines << title << QString(title.size(), QLatin1Char('-'));
}

QString ProgramFileVersion() {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(QuillanBuild::VersionMajor)
        .arg(QuillanBuild::VersionMinor)
        .arg(QuillanBuild::VersionRelease)
        .arg(QuillanBuild::VersionBuild);
}

QString GetProgramVersionText() {
    return QStringLiteral("Quillan version %1 BETA").arg(ProgramFileVersion());
}

// Splits each line at its first colon and collects the flags in a set, so that the features come
// out in the order of the table below and not in the kernel's.
ProcessorInfo ParseCpuInfo(const QByteArray& cpuinfo) {
    ProcessorInfo info;
    QSet<QByteArray> flags;
    bool fdivBug = false;
    // The first processor's block describes them all.
    for (const QByteArray& line : cpuinfo.split('\n')) {
        // An empty line ends the block only once a name is known. Without any "model name" the
        // loop reads on through the other blocks: later values replace earlier ones and the flags
        // add up.
        if (line.trimmed().isEmpty() && !info.name.isEmpty())
            break;
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon).trimmed();
        // From "cpu MHz : 2399.998" the key is "cpu MHz" and the value is rounded to 2400. Later
        // colons stay in the value.
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (key == "model name")
            info.name = QString::fromUtf8(value);
        else if (key == "vendor_id")
            info.vendor = QString::fromUtf8(value);
        else if (key == "cpu MHz")
            info.mhz = int(std::lround(value.toDouble()));
        else if (key == "flags")
            for (const QByteArray& f : value.split(' '))
                flags.insert(f);
        else if (key == "fdiv_bug")
            fdivBug = value == "yes";
    }
    // Left is the kernel's flag, right the report's text; "pni" is the kernel's name for SSE3.
    // Each text brings its own leading space, because AddSystemInfo() joins them with nothing
    // between.
    const std::pair<const char*, const char*> features[] = {
        {"mmxext", " MMXex"}, {"mmx", " MMX"},           {"sse", " SSE"},      {"sse2", " SSE2"},
        {"pni", " SSE3"},     {"ssse3", " SSSE3"},       {"sse4_1", " SSE41"}, {"sse4_2", " SSE42"},
        {"sse4a", " SSE4A"},  {"3dnowext", " 3DNow!ex"}, {"3dnow", " 3DNow!"}, {"lm", " 64 bits"},
        {"nx", " DEP"},
    };
    if (fdivBug)
        info.features << QStringLiteral(" [FDIV Bug]");
    // Flags are compared as whole words, so "sse2" alone does not also report SSE.
    for (const auto& [flag, text] : features) {
        if (flags.contains(flag))
            info.features << QString::fromLatin1(text);
    }
    return info;
}

void AddSystemInfo(QStringList& lines, bool translate, const std::vector<ScreenInfo>& screens) {
    lines << QString();
    AddSectionTitle(lines, label(translate, "System info"));
    lines << label(translate, "System: %1 %2 bits, Kernel: %3 %4, Architecture: %5")
                 .arg(QSysInfo::prettyProductName())
                 .arg(QSysInfo::WordSize)
                 .arg(QSysInfo::kernelType(), QSysInfo::kernelVersion(),
                      QSysInfo::currentCpuArchitecture());

    const ProcessorInfo cpu = ParseCpuInfo(readProcFile(QStringLiteral("/proc/cpuinfo")));
    lines << label(translate, "Processor: %1, %2, %3 MHz").arg(cpu.name, cpu.vendor).arg(cpu.mhz) +
                 cpu.features.join(QString());

    const QByteArray meminfo = readProcFile(QStringLiteral("/proc/meminfo"));
    const QString memory = label(translate, "Memory: %1 MB; free %2 MB");
    // arg() returns a new string and leaves the template as it was, so the swap line below can
    // fill it again.
    lines << memory.arg(meminfoMb(meminfo, "MemTotal")).arg(meminfoMb(meminfo, "MemAvailable"));
    lines << label(translate, "Swap") + QLatin1Char(' ') +
                 memory.arg(meminfoMb(meminfo, "SwapTotal")).arg(meminfoMb(meminfo, "SwapFree"));

    // The depth is taken from the first screen only, and front() must not be called on an empty
    // list.
    if (!screens.empty())
        lines << label(translate, "Color depth: %1 bpp").arg(screens.front().depth);
    int n = 1;
    for (const ScreenInfo& s : screens) {
        lines << label(translate, "Display %1: %2x%3 pixels, %4 dpi")
                     .arg(n++)
                     .arg(s.width)
                     .arg(s.height)
                     .arg(s.dpi);
    }
}

void AddProgramInfo(QStringList& lines, bool translate, const ProgramState& s) {
    lines << QString();
    AddSectionTitle(lines, label(translate, "Quillan basic info"));
    lines << GetProgramVersionText();
    lines << label(translate, "Quillan.ini path: %1").arg(QDir::toNativeSeparators(s.iniFilePath));
    lines << label(translate, "Language: %1").arg(s.language);
    lines << label(translate, "Help file: %1").arg(s.helpFile);
    lines << label(translate, "Edit file: %1").arg(s.editFile);
    QString image = label(translate, "Image file: %1").arg(s.pictFile);
    // A file of several pages gets its position added, for example " [2/5]"; a single page gets
    // nothing.
    if (s.pageCount > 1)
        image += QStringLiteral(" [%1/%2]").arg(s.page).arg(s.pageCount);
    lines << image;
    if (s.hasImageView) {
        lines << label(translate, "Image width x height:") +
                     QStringLiteral(" %1x%2").arg(s.imageWidth).arg(s.imageHeight);
    }

    lines << QString();
    AddSectionTitle(lines, label(translate, "Quillan project info"));
    lines << label(translate, "Project name: %1").arg(s.projectName);
    lines << label(translate, "Autoreplace file: %1").arg(s.autoReplaceFile);

    lines << QString();
    AddSectionTitle(lines, label(translate, "External modules"));
    lines << label(translate, "Text editor: Qt %1 rich text").arg(QString::fromLatin1(qVersion()));
    lines << LibraryVersions::ImageFormatsLine();
    if (s.ghostscript) {
        lines << label(translate, "%1 version %2 installed.")
                     .arg(s.ghostscript->product, s.ghostscript->version);
        lines << label(translate, "Library path: %1").arg(s.ghostscript->path);
    } else {
        lines << label(translate, "GhostScript not installed or not found.");
    }
}

bool AddModulesInfo(QStringList& lines, bool translate) {
    const std::vector<LoadedModule> modules = LoadedModules();
    // Tested before the title is written, so that a failure leaves the list untouched.
    if (modules.empty())
        return false;
    lines << QString();
    AddSectionTitle(lines, label(translate, "Loaded Modules info"));
    lines << label(translate, "List of loaded modules:");
    // Eleven is the width of "[", eight hex digits, "]" and a space. Eight is only the least
    // number of digits below; a longer address is printed in full.
    const QString indent(11, QLatin1Char(' '));
    for (const LoadedModule& m : modules) {
        lines << QStringLiteral("[%1] %2")
                     .arg(quint64(m.base), 8, 16, QLatin1Char('0'))
                     .arg(m.name.isEmpty() ? QStringLiteral("(vdso)") : m.name);
        const QString version = m.path.isEmpty() ? QString() : LibraryFileVersion(m.path);
        lines << indent + (version.isEmpty() ? label(translate, "(no version info)") : version);
    }
    return true;
}

bool AddProcessesInfo(QStringList& lines, bool translate) {
    QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QStringList processes;
    for (const QString& entry : entries) {
        bool isPid = false;
        // toInt() accepts only a name that is a number as a whole, which drops entries such as
        // "self" and "sys".
        entry.toInt(&isPid);
        if (!isPid)
            continue;
        QString path = QFile::symLinkTarget(proc.filePath(entry + QStringLiteral("/exe")));
        if (path.isEmpty()) {
            // Another user's process or a kernel thread: its name is all that can be read.
            const QByteArray comm = readProcFile(proc.filePath(entry + QStringLiteral("/comm")));
            // A process may end between the listing and this read; it is then left out.
            if (comm.isEmpty())
                continue;
            // The kernel ends the name with a line break, which is trimmed: "kthreadd" is shown as
            // "[kthreadd]". The brackets tell a bare name from a path.
            path = QLatin1Char('[') + QString::fromUtf8(comm.trimmed()) + QLatin1Char(']');
        }
        processes << path;
    }
    // The lines were collected apart from the report, so nothing has to be taken back here.
    if (processes.isEmpty())
        return false;
    lines << QString();
    AddSectionTitle(lines, label(translate, "Running Processes info"));
    lines << processes;
    return true;
}

}  // namespace QuilInfoSupplier
