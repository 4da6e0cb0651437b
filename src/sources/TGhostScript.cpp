// The conversion threads: two interpreter instances, on the odd and the even pages, each
// opened, run and closed on a thread of its own; their pages are moved to their names and
// reported in order, and the end is always reported, whatever happened in between.
#include "TGhostScript.h"

#include "GhostscriptLibrary.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <ghostscript/gserrors.h>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <thread>
#include <vector>

TGhostScript::CreateResult TGhostScript::Create(GhostscriptLibrary& library, QObject* parent) {
    CreateResult result;
    if (library.LibraryPath().isEmpty()) {
        result.Error = QStringLiteral("GhostScript not found!");
        return result;
    }
    if (!library.Load()) {
        result.Error = QStringLiteral("Failed to load GhostScript!");
        return result;
    }
    result.Converter.reset(new TGhostScript(library, parent));
    return result;
}

TGhostScript::TGhostScript(GhostscriptLibrary& library, QObject* parent)
    : QObject(parent), m_library(library) {
    gsapi_revision_t revision{};
    if (m_library.Api().revision(&revision, sizeof revision) == 0) {
        m_revision.Product = QString::fromLocal8Bit(revision.product);
        m_revision.Copyright = QString::fromLocal8Bit(revision.copyright);
        m_revision.Revision = revision.revision;
        m_revision.RevisionDate = revision.revisiondate;
    }
}

TGhostScript::~TGhostScript() {
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}

void TGhostScript::SetResolution(int resolution) {
    if (resolution > 0) {
        m_resolution = resolution;
    }
}

void TGhostScript::SetJpegQuality(int quality) {
    if (quality >= 1 && quality <= 100) {
        m_jpegQuality = quality;
    }
}

QString TGhostScript::Warning() const {
    switch (m_failure) {
        case gfNone:
            return QString();
        case gfNewInstance:
            return tr(
                "Error initializing Ghostscript instance.\nIn most cases this means "
                "Ghostscript wasn't correctly terminated previously.\nPlease restart "
                "Quillan and try again.");
        case gfStdio:
            return QStringLiteral("Ghostscript: failed to assign callback for stdio functions.");
        case gfPoll:
            return QStringLiteral("Ghostscript: failed to assign callback for poll function.");
        case gfRun:
        case gfNoPages:
            return tr("Ghostscript encountered an error.\nMost likely reasons are a write "
                      "protected medium (cd/dvd/folder) or a pdf that does not allow "
                      "extracting images.\nThe first problem can be fixed by copying the pdf "
                      "to a location that you can write to.") +
                   QStringLiteral("\n\n") +
                   (m_failure == gfRun
                        ? tr("Error code: %s")
                                  .replace(QStringLiteral("%s"), QString::number(m_errorCode)) +
                              QStringLiteral("\n")
                        : QString()) +
                   m_errorMessage.trimmed();
        case gfUnexpected:
            return m_unexpected;
    }
    return QString();
}

namespace {
// The output name of one page: the mask with "%%" as "%" and "%03d" as the page number.
QString pageName(const QString& mask, int page) {
    QString name;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        if (mask.at(i) == QLatin1Char('%') && mask.mid(i, 2) == QLatin1String("%%")) {
            name += QLatin1Char('%');
            ++i;
        } else if (mask.at(i) == QLatin1Char('%') && mask.mid(i, 4) == QLatin1String("%03d")) {
            name += QStringLiteral("%1").arg(page, 3, 10, QLatin1Char('0'));
            i += 3;
        } else {
            name += mask.at(i);
        }
    }
    return name;
}

// A file name inside a PostScript string: backslash, parentheses escaped.
QByteArray postScriptString(const QByteArray& text) {
    QByteArray out = "(";
    for (char c : text) {
        if (c == '\\' || c == '(' || c == ')') {
            out += '\\';
        }
        out += c;
    }
    return out + ")";
}
}  // namespace

bool TGhostScript::gsConvertToImages(const QString& OutputFileMask, const QString& InputFile,
                                     QString* error) {
    if (m_thread || !m_library.TryBeginConversion()) {
        if (error) {
            *error = tr("GhostScript conversion thread already running!");
        }
        return false;
    }
    // Arguments are made here, on the user-interface thread, in the encoding the library
    // will be told to expect.
    const bool utf8 = m_library.Api().set_arg_encoding != nullptr;
    const auto encode = [utf8](const QString& text) {
        return utf8 ? text.toUtf8() : QFile::encodeName(text);
    };
    const QList<QByteArray> arguments{
        encode(QCoreApplication::applicationFilePath()),
        QByteArrayLiteral("-dSAFER"),
        QByteArrayLiteral("-dBATCH"),
        QByteArrayLiteral("-dNOPAUSE"),
        QByteArrayLiteral("-sDEVICE=jpeg"),
        QByteArrayLiteral("-dJPEGQ=") + QByteArray::number(m_jpegQuality),
        QByteArrayLiteral("-r") + QByteArray::number(m_resolution),
        encode(InputFile),
    };

    m_failure = gfNone;
    m_errorCode = 0;
    m_errorMessage.clear();
    m_unexpected.clear();
    m_pageCount.store(0);
    m_pagesWritten.store(0);
    m_status.store(0);
    m_outputMask = OutputFileMask;
    m_inputFile = InputFile;
    m_waiting.clear();
    m_nextToReport = 1;
    m_halves.clear();
    m_halfFolders.clear();

    // The halves' folders beside the output, so that their pages move by a rename. Where
    // none can be made, one instance renders every page under its name, as before.
    const QString outputFolder = QFileInfo(OutputFileMask).absolutePath();
    for (int i = 0; i < 2; ++i) {
        auto folder = std::make_unique<QTemporaryDir>(
            QDir(outputFolder).filePath(QStringLiteral(".quillan-pdf-XXXXXX")));
        if (!folder->isValid()) {
            m_halfFolders.clear();
            break;
        }
        m_halfFolders.push_back(std::move(folder));
    }
    const int halves = m_halfFolders.empty() ? 1 : 2;
    for (int i = 0; i < halves; ++i) {
        auto half = std::make_unique<Half>();
        half->owner = this;
        if (halves == 2) {
            half->pageList = i == 0 ? QByteArrayLiteral("odd") : QByteArrayLiteral("even");
            half->folder = m_halfFolders[i]->path();
        } else {
            // The interpreter announces the page count itself in one pass.
            half->parser.OnProcessingPages = [this](int first, int last) {
                m_pageCount.store(last);
                QMetaObject::invokeMethod(
                    this, [this, first, last] { emit OnProcessingPages(first, last); },
                    Qt::QueuedConnection);
            };
        }
        // A page is complete when the interpreter starts the next one of its half.
        Half* h = half.get();
        half->parser.OnPageStarted = [this, h](int page) {
            if (h->lastStarted > 0) {
                pageWritten(*h, h->lastStarted);
            }
            h->lastStarted = page;
        };
        m_halves.push_back(std::move(half));
    }
    for (const auto& half : m_halves) {
        half->arguments = arguments;
        const QByteArray output =
            half->folder.isEmpty()
                ? encode(OutputFileMask)
                : encode(QDir(half->folder).filePath(QStringLiteral("%03d.jpg")));
        half->arguments.insert(half->arguments.size() - 1, "-sOutputFile=" + output);
        if (!half->pageList.isEmpty()) {
            half->arguments.insert(half->arguments.size() - 1, "-sPageList=" + half->pageList);
        }
    }
    if (halves == 2) {
        // The page count, asked of an instance of its own by the even half before it starts.
        const QByteArray input = encode(InputFile);
        m_halves[1]->countArguments = {
            arguments.first(),
            QByteArrayLiteral("-q"),
            QByteArrayLiteral("-dNODISPLAY"),
            QByteArrayLiteral("-dSAFER"),
            QByteArrayLiteral("-dBATCH"),
            QByteArrayLiteral("-dNOPAUSE"),
            "--permit-file-read=" + input,
            QByteArrayLiteral("-c"),
            postScriptString(input) + " (r) file runpdfbegin pdfpagecount = quit",
        };
    }

    m_thread = QThread::create([this] { convert(); });
    // Queued: the end is handled on this object's thread once the worker has returned.
    connect(m_thread, &QThread::finished, this, &TGhostScript::threadEnded, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

void TGhostScript::RemoveStaleHalfFolders(const QString& folder) {
    // A conversion that was killed leaves its halves' folders behind. One that runs (in
    // another window) writes a page into its folder every few seconds, so a folder untouched
    // for an hour is no one's.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QFileInfoList found = QDir(folder).entryInfoList(
        {QStringLiteral(".quillan-pdf-??????")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& stale : found) {
        if (!stale.isSymLink() && stale.lastModified().toUTC() < before)
            QDir(stale.absoluteFilePath()).removeRecursively();
    }
}

void TGhostScript::guarded(Half& half, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        half.failure = gfUnexpected;
        half.unexpected = QString::fromLocal8Bit(e.what());
    } catch (...) {
        half.failure = gfUnexpected;
        half.unexpected = QStringLiteral("Ghostscript: unexpected error in the conversion thread.");
    }
    try {
        half.owner->closeInstance(half);
    } catch (...) {
        half.owner->m_status.store(-2);
    }
}

void TGhostScript::convert() {
    // Here rather than on the window's thread: the image folder may hold many thousand files.
    RemoveStaleHalfFolders(QFileInfo(m_outputMask).absolutePath());
    Half& first = *m_halves.front();
    if (m_halves.size() == 1) {
        guarded(first, [&] { render(first); });
    } else {
        Half& second = *m_halves.back();
        std::thread other([&] {
            guarded(second, [&] {
                countPages(second);
                render(second);
            });
        });
        guarded(first, [&] { render(first); });
        other.join();
        // A library that allows one instance at a time renders the halves one after the other.
        if (second.failure == gfNewInstance && first.failure == gfNone) {
            second.failure = gfNone;
            guarded(second, [&] { render(second); });
        }
    }
    m_library.EndConversion();
}

bool TGhostScript::openInstance(Half& half) {
    const GhostscriptApi& api = m_library.Api();
    half.instance = nullptr;
    if (api.new_instance(&half.instance, &half) != 0 || !half.instance) {
        half.instance = nullptr;
        half.failure = gfNewInstance;
        return false;
    }
    if (api.set_arg_encoding) {
        api.set_arg_encoding(half.instance, GS_ARG_ENCODING_UTF8);
    }
    if (api.set_stdio(half.instance, &TGhostScript::stdinCallback, &TGhostScript::stdoutCallback,
                      &TGhostScript::stderrCallback) < 0) {
        api.delete_instance(half.instance);
        half.instance = nullptr;
        half.failure = gfStdio;
        return false;
    }
    if (api.set_poll(half.instance, &TGhostScript::pollCallback) < 0) {
        api.delete_instance(half.instance);
        half.instance = nullptr;
        half.failure = gfPoll;
        return false;
    }
    half.active = true;
    m_status.store(1);
    return true;
}

namespace {
int runWithArguments(const GhostscriptApi& api, void* instance, const QList<QByteArray>& args) {
    std::vector<QByteArray> storage(args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(storage.size() + 1);
    for (QByteArray& argument : storage) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    return api.init_with_args(instance, static_cast<int>(storage.size()), argv.data());
}
}  // namespace

void TGhostScript::countPages(Half& half) {
    if (!openInstance(half)) {
        return;
    }
    half.counting = true;
    const int code = runWithArguments(m_library.Api(), half.instance, half.countArguments);
    half.counting = false;
    closeInstance(half);
    bool ok = false;
    const int pages = half.countOutput.trimmed().toInt(&ok);
    // A count that could not be made leaves the range unannounced; the pages still come.
    if ((code >= 0 || code == gs_error_Quit) && ok && pages > 0) {
        m_pageCount.store(pages);
        QMetaObject::invokeMethod(
            this, [this, pages] { emit OnProcessingPages(1, pages); }, Qt::QueuedConnection);
    }
    half.stderrText.clear();
}

void TGhostScript::render(Half& half) {
    // A one-page document leaves the even half nothing to do.
    if (half.pageList == "even" && m_pageCount.load() == 1) {
        return;
    }
    if (!openInstance(half)) {
        return;
    }
    half.stderrText.clear();
    const int code = runWithArguments(m_library.Api(), half.instance, half.arguments);
    half.parser.Flush();
    // gs_error_Quit only says that the interpreter stopped as asked (-dBATCH).
    if (code >= 0 || code == gs_error_Quit) {
        m_status.store(2);
        // The last page has no "Page" line after it; it is complete once the instance has
        // closed its output.
        closeInstance(half);
        if (half.lastStarted > 0) {
            pageWritten(half, half.lastStarted);
        }
    } else {
        half.errorCode = code;
        half.failure = gfRun;
        m_status.store(-1);
    }
}

void TGhostScript::closeInstance(Half& half) {
    if (!half.instance) {
        return;
    }
    const GhostscriptApi& api = m_library.Api();
    if (half.active) {
        api.exit(half.instance);
        half.active = false;
    }
    api.delete_instance(half.instance);
    half.instance = nullptr;
}

void TGhostScript::pageWritten(Half& half, int page) {
    ++half.written;
    if (!half.folder.isEmpty()) {
        const QString from =
            QDir(half.folder)
                .filePath(QStringLiteral("%1.jpg").arg(half.written, 3, 10, QLatin1Char('0')));
        // rename() replaces a page file left by an earlier extraction, as one pass would.
        if (std::rename(QFile::encodeName(from).constData(),
                        QFile::encodeName(pageName(m_outputMask, page)).constData()) != 0) {
            return;
        }
    }
    m_pagesWritten.fetch_add(1);
    QMetaObject::invokeMethod(
        this, [this, page] { reportInOrder(page); }, Qt::QueuedConnection);
}

void TGhostScript::reportInOrder(int page) {
    m_waiting.insert(page);
    while (!m_waiting.empty() && *m_waiting.begin() == m_nextToReport) {
        m_waiting.erase(m_waiting.begin());
        emit OnPageFinished(m_nextToReport++);
    }
}

void TGhostScript::threadEnded() {
    if (!m_thread) {
        return;
    }
    m_thread->wait();
    m_thread->deleteLater();
    m_thread = nullptr;
    m_status.store(0);
    // The first failure found is the one reported.
    for (const auto& half : m_halves) {
        if (half->failure != gfNone && m_failure == gfNone) {
            m_failure = half->failure;
            m_errorCode = half->errorCode;
            m_errorMessage = QString::fromLocal8Bit(half->stderrText);
            m_unexpected = half->unexpected;
        }
    }
    if (m_failure == gfNone) {
        m_errorMessage = QString::fromLocal8Bit(m_halves.front()->stderrText);
    }
    if (m_failure == gfNone && m_pagesWritten.load() == 0) {
        // The interpreter ended without error but rendered nothing (a PDF it "repaired").
        m_failure = gfNoPages;
    }
    // Pages after one that never came are removed, as one pass would have stopped there.
    for (int page : m_waiting) {
        QFile::remove(pageName(m_outputMask, page));
    }
    m_waiting.clear();
    if (m_pageCount.load() == 0 && m_failure == gfNone) {
        m_pageCount.store(m_nextToReport - 1);
    }
    m_halfFolders.clear();
    m_halves.clear();
    emit OnConversionDone();
}

int TGhostScript::stdinCallback(void*, char*, int) {
    return 0;
}

int TGhostScript::stdoutCallback(void* handle, const char* text, int length) {
    auto* half = static_cast<Half*>(handle);
    if (half->counting) {
        half->countOutput.append(text, length);
    } else {
        half->parser.Feed(text, length);
    }
    return length;
}

int TGhostScript::stderrCallback(void* handle, const char* text, int length) {
    if (text && length > 0) {
        static_cast<Half*>(handle)->stderrText.append(text, length);
    }
    return length;
}

int TGhostScript::pollCallback(void*) {
    return 0;
}
