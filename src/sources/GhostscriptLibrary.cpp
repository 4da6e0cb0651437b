// Loading the Ghostscript library with dlopen and resolving its gsapi functions.
#include "GhostscriptLibrary.h"

#include <QFile>

#include <dlfcn.h>
#include <link.h>

namespace {

template <typename Fn>
void resolve(void* handle, const char* name, Fn& target) {
    // dlsym gives null for a name the library does not export, so Load can test the pointers
    // afterwards.
    target = reinterpret_cast<Fn>(dlsym(handle, name));
}

}  // namespace

// Only opens the library; its functions are resolved later, in Load. When no name loads, the
// handle stays null and the path empty, and Load then reports the library as not found.
GhostscriptLibrary::GhostscriptLibrary(const QStringList& names) {
    for (const QString& name : names) {
        // Local binding: the interpreter's many symbols must not shadow anyone else's.
        void* handle = dlopen(QFile::encodeName(name).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            continue;
        }
        m_handle = handle;
        m_versionName = name;
        link_map* map = nullptr;
        // The dynamic linker knows which file a bare name such as libgs.so led to. Without that
        // path the name itself is stored, so that LibraryPath does not come back empty for a
        // library that was loaded.
        if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name) {
            m_libraryPath = QFile::decodeName(map->l_name);
        } else {
            m_libraryPath = name;
        }
        break;
    }
}

bool GhostscriptLibrary::Load(QString* error) {
    if (m_resolved) {
        return true;
    }
    if (!m_handle) {
        if (error) {
            *error = QStringLiteral("GhostScript not found!");
        }
        return false;
    }
    resolve(m_handle, "gsapi_revision", m_api.revision);
    resolve(m_handle, "gsapi_new_instance", m_api.new_instance);
    resolve(m_handle, "gsapi_delete_instance", m_api.delete_instance);
    resolve(m_handle, "gsapi_set_stdio", m_api.set_stdio);
    resolve(m_handle, "gsapi_set_poll", m_api.set_poll);
    resolve(m_handle, "gsapi_set_display_callback", m_api.set_display_callback);
    resolve(m_handle, "gsapi_init_with_args", m_api.init_with_args);
    resolve(m_handle, "gsapi_set_arg_encoding", m_api.set_arg_encoding);
    resolve(m_handle, "gsapi_run_string_begin", m_api.run_string_begin);
    resolve(m_handle, "gsapi_run_string_continue", m_api.run_string_continue);
    resolve(m_handle, "gsapi_run_string_end", m_api.run_string_end);
    resolve(m_handle, "gsapi_run_string_with_length", m_api.run_string_with_length);
    resolve(m_handle, "gsapi_run_string", m_api.run_string);
    resolve(m_handle, "gsapi_run_file", m_api.run_file);
    resolve(m_handle, "gsapi_exit", m_api.exit);
    // A conversion calls these without checking; a library lacking one is unusable.
    if (!m_api.revision || !m_api.new_instance || !m_api.delete_instance || !m_api.set_stdio ||
        !m_api.set_poll || !m_api.init_with_args || !m_api.exit) {
        // Drops the functions that did resolve, so Api() never shows a half-filled table after a
        // failure. m_resolved stays false, so a later call resolves everything again.
        m_api = GhostscriptApi();
        if (error) {
            *error = QStringLiteral("Failed to load GhostScript!");
        }
        return false;
    }
    m_resolved = true;
    return true;
}

bool GhostscriptLibrary::TryBeginConversion() {
    bool expected = false;
    // Test and set are one atomic step: of two threads asking at once, just one gets true. The
    // strong form does not fail without cause, so false means that a conversion is running.
    return m_converting.compare_exchange_strong(expected, true);
}

void GhostscriptLibrary::EndConversion() {
    // Clears the flag without asking who set it, so only the caller that got true from
    // TryBeginConversion may call this.
    m_converting.store(false);
}
