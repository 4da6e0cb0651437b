// What the error report and the about box tell about the running program: filled by the
// main window's side when a report is made, so that this library needs no window.
#pragma once

#include <QString>
#include <optional>
#include <vector>

struct GhostscriptInfo {
    QString product;  // "GPL Ghostscript"
    QString version;  // "10.00.0"
    QString path;     // the library file
};

struct ProgramState {
    QString iniFilePath;
    QString language;
    QString helpFile;
    QString editFile;
    QString pictFile;
    int page = 0;  // 1-based page shown, for files of several pages
    int pageCount = 0;
    bool hasImageView = false;
    int imageWidth = 0;
    int imageHeight = 0;
    QString projectName;
    QString autoReplaceFile;
    std::optional<GhostscriptInfo> ghostscript;
};

struct ScreenInfo {
    int width = 0;
    int height = 0;
    int dpi = 0;
    int depth = 0;  // bits per pixel
};
