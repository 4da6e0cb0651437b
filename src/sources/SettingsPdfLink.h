// The PDF settings as the settings store keeps them; the dialog position lives in the
// main window's section as "ProgressDlg_Left" and "ProgressDlg_Top".
#pragma once

#include "PdfSettingsLink.h"

class TSettingsManager;

class SettingsPdfLink : public PdfSettingsLink {
public:
    explicit SettingsPdfLink(TSettingsManager& settings) : m_settings(settings) {}

    int PdfResolution() const override;
    void SetPdfResolution(int dpi) override;
    int JpegQuality() const override;
    bool DeleteAfterLastImage() const override;
    bool DeleteAfterDirectoryChange() const override;
    QPoint ProgressDlgPos() const override;
    void SetProgressDlgPos(const QPoint& pos) override;

private:
    TSettingsManager& m_settings;
};
