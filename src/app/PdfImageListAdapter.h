// Lets the PDF pages reach the image list through the PDF side's own interface, so that the
// image widgets need not know the PDF library and the PDF side not the image widgets.
#pragma once

#include "PdfImageListLink.h"
#include "TImageNavigator.h"

class PdfImageListAdapter : public PdfImageListLink {
public:
    explicit PdfImageListAdapter(TImageNavigator& list) : m_list(list) {}

    QStringList Entries() const override { return m_list.Files(); }
    QString Folder() const override { return m_list.Folder(); }
    void InsertEntry(int index, const QString& file) override { m_list.InsertEntry(index, file); }
    void RemoveEntry(int index) override { m_list.RemoveEntry(index); }
    QString CurrentPictFile() const override { return m_list.CurrentPictFile(); }
    void ShowEntry(const QString& file, bool doFileNameInsert) override {
        m_list.ShowEntry(file, doFileNameInsert);
    }
    void ReselectShownImage() override { m_list.ReselectShownImage(); }
    void UpdateNavigation() override { m_list.UpdateNavigation(); }
    void CurrentPictureRemoved() override { m_list.CurrentPictureRemoved(); }
    void FocusEditor() override { m_list.FocusEditor(); }

private:
    TImageNavigator& m_list;
};
