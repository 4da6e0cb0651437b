// What the text-document controller needs of the main window, and no more.
#pragma once

#include <QString>

class QWidget;

class TextDocumentHost {
public:
    virtual ~TextDocumentHost() = default;

    // Parent of the dialogs; its caption shows the file name.
    virtual QWidget* HostWindow() = 0;
    virtual QString CaptionTitle() const = 0;
    // True while the window is starting up (the text step of an image change is skipped).
    virtual bool IsStartingUp() const = 0;
    // Files the image side opens (registered image formats and PDF).
    virtual bool IsImageFile(const QString& fileName) const = 0;
    // Opens a file as an image from the open dialog or a drop.
    virtual void OpenPicture(const QString& fileName) = 0;
    // Brings the formatting tool bar in line with the caret.
    virtual void EditorSelectionChange() = 0;
    // The read-only command follows the editor's read-only flag.
    virtual void ReadOnlyChanged(bool readOnly) = 0;
};
