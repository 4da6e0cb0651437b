// The process's one link to the Ghostscript interpreter library: found and loaded at run
// time with dlopen, its gsapi functions resolved by name, never unloaded, and lent to one
// conversion at a time. The main window makes one and hands it to whoever converts.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

#include <ghostscript/iapi.h>

// The entry points of the interpreter's C interface. A missing one stays null; only
// gsapi_set_arg_encoding may be missing (older libraries lack it).
struct GhostscriptApi {
    decltype(&gsapi_revision) revision = nullptr;
    decltype(&gsapi_new_instance) new_instance = nullptr;
    decltype(&gsapi_delete_instance) delete_instance = nullptr;
    decltype(&gsapi_set_stdio) set_stdio = nullptr;
    decltype(&gsapi_set_poll) set_poll = nullptr;
    decltype(&gsapi_set_display_callback) set_display_callback = nullptr;
    decltype(&gsapi_init_with_args) init_with_args = nullptr;
    decltype(&gsapi_set_arg_encoding) set_arg_encoding = nullptr;
    decltype(&gsapi_run_string_begin) run_string_begin = nullptr;
    decltype(&gsapi_run_string_continue) run_string_continue = nullptr;
    decltype(&gsapi_run_string_end) run_string_end = nullptr;
    decltype(&gsapi_run_string_with_length) run_string_with_length = nullptr;
    decltype(&gsapi_run_string) run_string = nullptr;
    decltype(&gsapi_run_file) run_file = nullptr;
    decltype(&gsapi_exit) exit = nullptr;
};

class GhostscriptLibrary {
public:
    static QStringList DefaultNames() {
        return {QStringLiteral("libgs.so.10"), QStringLiteral("libgs.so")};
    }

    // Tries the names in order; the first that loads is kept. Tests pass a missing name to
    // see the program without PDF support.
    explicit GhostscriptLibrary(const QStringList& names = DefaultNames());
    GhostscriptLibrary(const GhostscriptLibrary&) = delete;
    GhostscriptLibrary& operator=(const GhostscriptLibrary&) = delete;

    // Full path of the library file; empty means that PDF support is absent.
    QString LibraryPath() const { return m_libraryPath; }
    // The name under which it was found.
    QString VersionName() const { return m_versionName; }

    // Resolves the entry points (once). False when the library is absent or lacks one of
    // the functions a conversion needs; the text says which.
    bool Load(QString* error = nullptr);
    const GhostscriptApi& Api() const { return m_api; }

    // The interpreter keeps process-wide state, so only one conversion may run at a time.
    bool TryBeginConversion();
    void EndConversion();
    bool ConversionRunning() const { return m_converting.load(); }

private:
    void* m_handle = nullptr;
    QString m_libraryPath;
    QString m_versionName;
    bool m_resolved = false;
    GhostscriptApi m_api;
    std::atomic<bool> m_converting{false};
};
