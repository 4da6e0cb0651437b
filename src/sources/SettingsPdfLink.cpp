// PDF settings read from and written to the settings store.
#include "SettingsPdfLink.h"

#include "IniStorage.h"
#include "TSettingsManager.h"

namespace {
// Passes the PDF settings through to the settings manager, except for the progress dialog's
// position, which goes to the form placement storage under these two keys.
const QString leftKey = QStringLiteral("ProgressDlg_Left");
const QString topKey = QStringLiteral("ProgressDlg_Top");
}  // namespace

int SettingsPdfLink::PdfResolution() const {
    return m_settings.PdfResolution();
}

void SettingsPdfLink::SetPdfResolution(int dpi) {
    m_settings.SetPdfResolution(dpi);
}

int SettingsPdfLink::JpegQuality() const {
    return m_settings.JpegQuality();
}

bool SettingsPdfLink::DeleteAfterLastImage() const {
    return m_settings.DeleteAfterLastImage();
}

bool SettingsPdfLink::DeleteAfterDirectoryChange() const {
    return m_settings.DeleteAfterDirectoryChange();
}

QPoint SettingsPdfLink::ProgressDlgPos() const {
    const IniStorage* storage = m_settings.FormPlacement();
    // Without a storage both coordinates carry the marker, on which PdfController places the
    // dialog by its window instead.
    if (!storage) {
        return QPoint(NoPosition, NoPosition);
    }
    return QPoint(storage->ReadInteger(leftKey, NoPosition),
                  storage->ReadInteger(topKey, NoPosition));
}

void SettingsPdfLink::SetProgressDlgPos(const QPoint& pos) {
    // Without a storage the position is dropped and the caller is not told.
    if (IniStorage* storage = m_settings.FormPlacement()) {
        storage->WriteInteger(leftKey, pos.x());
        storage->WriteInteger(topKey, pos.y());
    }
}
