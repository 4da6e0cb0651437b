// The conversion thread: open an interpreter instance, render every page to JPEG, close
// the instance, and always report the end, whatever happened in between.
#include "TGhostScript.h"

#include "GhostscriptLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <ghostscript/gserrors.h>

#include <exception>
#include <stdexcept>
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
        QByteArrayLiteral("-sOutputFile=") + encode(OutputFileMask),
        QByteArrayLiteral("-r") + QByteArray::number(m_resolution),
        QByteArrayLiteral("-dFirstPage=1"),
        encode(InputFile),
    };

    m_failure = gfNone;
    m_errorCode = 0;
    m_errorMessage.clear();
    m_unexpected.clear();
    m_pageCount.store(0);
    m_parser = GhostscriptOutputParser();
    // The parser runs on the conversion thread; its reports are handed to this object's.
    m_parser.OnProcessingPages = [this](int first, int last) {
        m_pageCount.store(last);
        QMetaObject::invokeMethod(
            this, [this, first, last] { emit OnProcessingPages(first, last); },
            Qt::QueuedConnection);
    };
    m_parser.OnPageFinished = [this](int page) { postPageFinished(page); };

    m_thread = QThread::create([this, arguments] { convert(arguments); });
    // Queued: the end is handled on this object's thread once the worker has returned.
    connect(m_thread, &QThread::finished, this, &TGhostScript::threadEnded, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

void TGhostScript::convert(const QList<QByteArray>& arguments) {
    // Nothing may escape a thread in a Qt program, and the end must always be reported.
    try {
        openInstance();
        if (m_status.load() == 1) {
            runConversion(arguments);
        }
    } catch (const std::exception& e) {
        m_failure = gfUnexpected;
        m_unexpected = QString::fromLocal8Bit(e.what());
    } catch (...) {
        m_failure = gfUnexpected;
        m_unexpected = QStringLiteral("Ghostscript: unexpected error in the conversion thread.");
    }
    try {
        exitInstance();
    } catch (...) {
        m_status.store(-2);
    }
    m_library.EndConversion();
}

void TGhostScript::openInstance() {
    const GhostscriptApi& api = m_library.Api();
    m_instance = nullptr;
    if (api.new_instance(&m_instance, this) != 0 || !m_instance) {
        m_instance = nullptr;
        m_failure = gfNewInstance;
        return;
    }
    if (api.set_arg_encoding) {
        api.set_arg_encoding(m_instance, GS_ARG_ENCODING_UTF8);
    }
    if (api.set_stdio(m_instance, &TGhostScript::stdinCallback, &TGhostScript::stdoutCallback,
                      &TGhostScript::stderrCallback) < 0) {
        api.delete_instance(m_instance);
        m_instance = nullptr;
        m_failure = gfStdio;
        return;
    }
    if (api.set_poll(m_instance, &TGhostScript::pollCallback) < 0) {
        api.delete_instance(m_instance);
        m_instance = nullptr;
        m_failure = gfPoll;
        return;
    }
    m_active = true;
    m_status.store(1);
}

void TGhostScript::runConversion(const QList<QByteArray>& arguments) {
    m_stderr.clear();
    std::vector<QByteArray> storage(arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(storage.size() + 1);
    for (QByteArray& argument : storage) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const int code =
        m_library.Api().init_with_args(m_instance, static_cast<int>(storage.size()), argv.data());
    m_parser.Flush();
    m_errorMessage = QString::fromLocal8Bit(m_stderr);
    // gs_error_Quit only says that the interpreter stopped as asked (-dBATCH).
    if ((code >= 0 || code == gs_error_Quit) && m_pageCount.load() > 0) {
        m_status.store(2);
    } else if (code >= 0 || code == gs_error_Quit) {
        m_failure = gfNoPages;
        m_status.store(-1);
    } else {
        m_errorCode = code;
        m_failure = gfRun;
        m_status.store(-1);
    }
}

void TGhostScript::exitInstance() {
    if (!m_instance) {
        m_status.store(0);
        return;
    }
    const GhostscriptApi& api = m_library.Api();
    // The last page has no "Page" line after it; it is complete once the run has ended well.
    if (m_status.load() == 2 && m_pageCount.load() > 0) {
        postPageFinished(m_pageCount.load());
    }
    if (m_active) {
        api.exit(m_instance);
        m_active = false;
    }
    api.delete_instance(m_instance);
    m_instance = nullptr;
    m_status.store(0);
}

void TGhostScript::postPageFinished(int page) {
    QMetaObject::invokeMethod(
        this, [this, page] { emit OnPageFinished(page); }, Qt::QueuedConnection);
}

void TGhostScript::threadEnded() {
    if (!m_thread) {
        return;
    }
    m_thread->wait();
    m_thread->deleteLater();
    m_thread = nullptr;
    emit OnConversionDone();
}

int TGhostScript::stdinCallback(void*, char*, int) {
    return 0;
}

int TGhostScript::stdoutCallback(void* handle, const char* text, int length) {
    static_cast<TGhostScript*>(handle)->m_parser.Feed(text, length);
    return length;
}

int TGhostScript::stderrCallback(void* handle, const char* text, int length) {
    if (text && length > 0) {
        static_cast<TGhostScript*>(handle)->m_stderr.append(text, length);
    }
    return length;
}

int TGhostScript::pollCallback(void*) {
    return 0;
}
