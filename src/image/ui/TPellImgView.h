// The image view: one page of an image file at a zoom from 20 % to 1000 %, turned and
// inverted in memory, drawn through the resampler with the drawing adjustments and the
// highlighter band over it. A new zoom or filter shows a quick preview at once and the
// chosen filter as soon as the page is rendered on a worker thread; scrolling at a settled
// zoom repaints from the rendered part of the page.
#pragma once

#include <QImage>
#include <QThreadPool>
#include <functional>
#include <memory>

#include "HighlighterBand.h"
#include "ImageRenderer.h"
#include "ImageSelection.h"
#include "ImageViewLink.h"
#include "PageDecoder.h"
#include "SettingsTypes.h"
#include "TPellImgView32.h"

class TFileFormatList;

class TPellImgView : public TPellImgView32, public ImageViewLink {
    Q_OBJECT
public:
    // `formats` must outlive the view.
    explicit TPellImgView(const TFileFormatList& formats, QWidget* parent = nullptr);
    ~TPellImgView() override;

    // How load failures are shown; the default is the program's message box.
    using WarningFn = std::function<void(const QString& text, const QString& caption)>;
    void SetWarningHandler(WarningFn fn) { m_warn = std::move(fn); }
    // The system beep of an out-of-range zoom; tests count it.
    void SetBeeper(std::function<void()> fn) { m_beep = std::move(fn); }
    void Beep() const {
        if (m_beep)
            m_beep();
    }

    // Loading ---------------------------------------------------------------------------
    bool LoadImageFromFile(const QString& fileName, int page);
    // Shows a page decoded beforehand (by the navigator or the prefetch); false, after the
    // warning, when the decode had failed.
    bool ShowDecodedPage(TDecodedPage decoded);
    void LoadImageFromPicture(const QImage& picture);
    // Empties the bitmap (closing the image).
    void Clear();
    bool Empty() const { return m_bitmap.isNull(); }
    // The bitmap drawn from: the page itself, or the page decoded reduced (BitmapReduction()
    // times smaller on each side) while the zoom needs no more. PageSize() is the page's own
    // size, turned as the page is shown; every position of the view is in its pixels.
    const QImage& Bitmap() const { return m_bitmap; }
    int BitmapReduction() const { return m_reduction; }
    QSize PageSize() const { return m_pageSize; }
    // How far the next page may be decoded reduced for its first view: by the zoom it will
    // be shown at. The finer bitmap that zoom's filter needs follows in the background.
    int ReductionForNextPage() const;
    QString LastFile() const { return m_lastFile; }
    int PageCount() const { return m_pageCount; }
    bool DisableAutoRotate() const { return m_disableAutoRotate; }
    void SetDisableAutoRotate(bool value) { m_disableAutoRotate = value; }

    void AdjustImage(bool firstTime);
    void UpdateImageSettings(bool alwaysUpdate);
    void ResetImage(bool doUpdateSettings);

    // Zoom ------------------------------------------------------------------------------
    int Zoom() const { return m_geom.Zoom(); }
    // False when the zoom was out of range (after the beep) or unchanged.
    bool SetZoom(int value);
    bool ZoomToPoint(int value, QPoint location);

    // Position --------------------------------------------------------------------------
    void ScrollTo(double x, double y);
    void CenterHorizontal();
    void CenterHorizontalLeftPage();
    void CenterHorizontalRightPage();
    void VScrollHome();
    void VScrollEnd();
    void VScrollUp();
    void VScrollDn();
    void VScrollPgUp();
    void VScrollPgDn();
    void HScrollHome();
    void HScrollEnd();
    void HScrollLeft();
    void HScrollRight();
    void HScrollPgLeft();
    void HScrollPgRight();

    int PageScrollOverlap() const { return m_pageScrollOverlap; }
    void SetPageScrollOverlap(int value);
    bool RememberImageSettings() const { return m_rememberImageSettings; }
    void SetRememberImageSettings(bool value) { m_rememberImageSettings = value; }
    int StartVertImagePos() const { return m_startVertImagePos; }
    void SetStartVertImagePos(int value) { m_startVertImagePos = value; }
    THorizontalPositioningType HorPositioning() const { return m_horPositioning; }
    void SetHorPositioning(THorizontalPositioningType value) { m_horPositioning = value; }
    int HorStartPosLeft() const { return m_horStartPosLeft; }
    void SetHorStartPosLeft(int value) { m_horStartPosLeft = value; }
    int HorStartPosRight() const { return m_horStartPosRight; }
    void SetHorStartPosRight(int value) { m_horStartPosRight = value; }
    bool IsLeftPage() const { return m_isLeftPage; }
    void SetIsLeftPage(bool value) { m_isLeftPage = value; }
    bool AlternateLeftRightRotation() const { return m_alternateLeftRightRotation; }
    void SetAlternateLeftRightRotation(bool value) { m_alternateLeftRightRotation = value; }

    // Adjustments -----------------------------------------------------------------------
    TPellRotation Rotation() const { return m_rotation; }
    void SetRotation(TPellRotation value);
    bool Inverted() const { return m_inverted; }
    void SetInverted(bool value);
    int Brightness() const { return m_adjust.Brightness; }
    void SetBrightness(int value);
    bool GrayScale() const { return m_adjust.GrayScale; }
    void SetGrayScale(bool value);
    bool Sharpen() const { return m_adjust.Sharpen; }
    void SetSharpen(bool value);
    bool AutoContrast() const { return m_adjust.AutoContrast; }
    void SetAutoContrast(bool value);
    TStretchFilter StretchFilter() const { return m_stretchFilter; }
    void SetStretchFilter(TStretchFilter value);
    TStretchFilter StretchFilterZoomedIn() const { return m_stretchFilterZoomedIn; }
    void SetStretchFilterZoomedIn(TStretchFilter value);
    // The filter the page is drawn with now.
    TStretchFilter CurrentFilter() const { return m_currentFilter; }
    bool AllDefault() const;
    // The adjustment layer exists (a drawing adjustment is in force on a shown page).
    bool AdjustmentLayerActive() const;

    // Highlighter -----------------------------------------------------------------------
    bool RulerVisible() const { return m_band.Visible(); }
    void SetRulerVisible(bool value);
    int RulerHeight() const { return m_band.RulerHeight(); }
    void SetRulerHeight(int value);
    int RulerOffset() const { return m_band.RulerOffset(); }
    void SetRulerOffset(int value);
    int RulerStartOffset() const { return m_band.StartOffset(); }
    void SetRulerStartOffset(int value) { m_band.SetStartOffset(value); }
    int RulerZoom() const { return m_band.Zoom(); }
    void SetRulerZoom(int value);
    int RulerBrightness() const { return m_band.Brightness(); }
    void SetRulerBrightness(int value);
    void RulerLayerScrollToY(int dY);
    void RulerLayerScrollY(int y);
    bool RulerHitTest(QPoint viewportPoint) const;
    void RBLayerVisible(bool visible);
    bool RBLayerShown() const { return m_rbVisible; }
    const THighlighterBand& Band() const { return m_band; }
    // A drag of the band's rubber band (viewport pixels).
    void DragBand(THighlighterBand::Drag drag, const QRectF& proposed);

    // Selection -------------------------------------------------------------------------
    // A rectangle of the page chosen with the mouse in select mode, in bitmap pixels; its
    // rubber band moves it (drag inside) and sizes it (drag a side or a corner).
    bool SelectionActive() const { return m_selection.Active(); }
    bool SelectionEnabled() const { return m_selection.Enabled(); }
    QRectF ImageSelectionRect() const { return m_selection.Rect(); }
    // A press at a viewport point: on the selection its rubber band takes the drag;
    // elsewhere a new selection starts there.
    void StartMouseSelection(int PosX, int PosY);
    // The mouse moved with the button held: the selection reaches to the point.
    void ResizeMouseSelection(int NewPosX, int NewPosY);
    // Selects a rectangle of bitmap pixels (clipped to the page).
    void SelectRect(const QRectF& R);
    void DeselectRect();
    // The selected pixels, at full resolution, turned and inverted as shown, without the
    // drawing adjustments; false (and nothing copied) without a selection.
    bool CopyToBitmap(QImage& ABitmap) const;
    void CopyToClipboard() const;
    // The selection's rectangle in the viewport.
    QRectF SelectionOnViewport() const;

    // Read-only positions and the page shown.
    int VertImagePos() const override { return m_geom.VertImagePos(); }
    int HorImagePos() const override { return m_geom.HorImagePos(); }
    int CurrentPage() const override { return m_currentPage; }

    // What the settings store reads and hands over.
    ImageAdjustments Adjustments() const override;
    void ApplyPlacement(const ImagePlacement& placement) override;
    void ApplyAdjustments(const ImageAdjustments& adjustments) override;

    // Rendering -------------------------------------------------------------------------
    // True while the shown part is drawn with the chosen filter (no preview pending).
    bool RenderSettled() const;
    // Waits for the background render (tests, benchmarks).
    void WaitForRender();
    // Draws the viewport as the screen would show it.
    QImage RenderFrame();

signals:
    // The host's handlers of the mouse, the keys and the wheel; `onLayer` tells whether the
    // highlighter band (or its rubber band) is under the mouse.
    void ImgMouseDown(QMouseEvent* event, bool onLayer);
    void ImgMouseMove(QMouseEvent* event, bool onLayer);
    void ImgMouseUp(QMouseEvent* event);
    void ImgKeyDown(QKeyEvent* event);
    void ImgWheel(QWheelEvent* event);
    // The page, its zoom or its position changed.
    void ImageChanged();
    // A selection appeared, changed or went.
    void SelectionChanged();

protected:
    void UpdateImageOffsets() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void warnLoadFailure(const QString& file, const TLoadResult& result);
    void setBitmap(QImage image, int reduction = 1, QSize pageSize = {});
    // The page decoded again in the background, reduced `reduction` times at most (1: the
    // whole page), once the zoom or a selection needs more than the bitmap holds.
    void requestFinerBitmap(int reduction);
    void finerBitmapDone(TDecodedPage decoded);
    // What the zoom shown needs: a page decoded coarser for its first view is refined.
    void requestBitmapForZoom();
    void pickFilterForZoom();
    void invalidateCache();
    void requestRender(const QRect& visible);
    void renderDone(const QImage& image, QRect rect, int zoom, TStretchFilter filter, qint64 key,
                    quint64 generation);
    void drawPage(QImage& frame);
    // Where the page is drawn in the viewport (empty without a page).
    QRect pageOnViewport() const;
    void drawBand(QImage& frame) const;
    void drawRubberBand(QPainter& painter) const;
    void drawSelection(QPainter& painter) const;
    // Which sides of the selection a viewport point takes (Qt::Edges), or -1 off it; 0
    // inside (the whole rectangle moves).
    int selectionEdgesAt(QPoint p) const;
    THighlighterBand::Drag bandDragAt(QPoint p) const;

    const TFileFormatList& m_formats;
    WarningFn m_warn;
    std::function<void()> m_beep;
    QImage m_bitmap;
    int m_reduction = 1;
    QSize m_pageSize{0, 0};  // as a null bitmap's size: no page, 0 x 0
    // The finer decode on its way for the page shown (reduced m_finerReduction times);
    // turned false when the page changes or a finer one is asked for.
    std::shared_ptr<std::atomic_bool> m_finerDecodeWanted;
    int m_finerReduction = 1;
    QThreadPool m_decodePool;
    QString m_lastFile;
    int m_currentPage = 1;
    int m_pageCount = 1;
    bool m_disableAutoRotate = false;

    double m_vScrollPos = 0;
    double m_hScrollPos = 0;
    int m_pageScrollOverlap = 15;
    bool m_rememberImageSettings = false;
    int m_startVertImagePos = 0;
    THorizontalPositioningType m_horPositioning = hptCenter;
    int m_horStartPosLeft = 0;
    int m_horStartPosRight = 0;
    bool m_isLeftPage = true;
    bool m_alternateLeftRightRotation = false;

    TPellRotation m_rotation = rot0;
    bool m_inverted = false;
    TDrawAdjustments m_adjust;
    TStretchFilter m_stretchFilter = sfMitchell;
    TStretchFilter m_stretchFilterZoomedIn = sfLanczos;
    TStretchFilter m_currentFilter = sfMitchell;

    TImageSelection m_selection;
    bool m_selectionDragging = false;
    int m_selectionEdges = 0;
    QPointF m_selectionDragStart;
    QRectF m_selectionDragRect;

    THighlighterBand m_band;
    bool m_rbVisible = false;
    bool m_bandDragging = false;
    THighlighterBand::Drag m_bandDrag = THighlighterBand::Drag::Move;
    QPoint m_bandDragStart;
    QRectF m_bandDragRect;

    // The rendered part of the page at the current zoom and filter.
    QImage m_cache;
    QRect m_cacheRect;
    int m_cacheZoom = 0;
    TStretchFilter m_cacheFilter = sfNearest;
    qint64 m_cacheKey = 0;
    bool m_previewShown = false;
    QRect m_requested;
    quint64 m_generation = 0;
    QThreadPool m_renderPool;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
