// The image view; see the header.
#include "TPellImgView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <cmath>

#include "PellImageUtils.h"
#include "PellUtils.h"
#include "Resampler.h"
#include "TPellRangeBar.h"

namespace {

// In viewport pixels. RulerHitTest and bandDragAt share it, so a point that hits just outside the
// band still counts as a grab of its top or bottom edge rather than a move.
constexpr int kHandleReach = 4;

// Rounds position and size separately, so the size doesn't vary with the position: a height of
// 20.4 is 20 wherever the top is, while rounding a top of 10.2 and a bottom of 30.6 would give 10
// and 31, one row more.
QRect roundedRect(const QRectF& r) {
    return QRect(QPoint(int(std::lround(r.left())), int(std::lround(r.top()))),
                 QSize(int(std::lround(r.width())), int(std::lround(r.height()))));
}

}  // namespace

TPellImgView::TPellImgView(const TFileFormatList& formats, QWidget* parent)
    : TPellImgView32(parent), m_formats(formats) {
    // A short page stays at the top, after the margin; a page narrower than the view (a
    // portrait page zoomed out) stands in the middle rather than against the left edge.
    m_geom.SetCentered(false);
    m_geom.SetCenterNarrowPage(true);
    SetSmoothScroll(true);
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive with no button held as well, for the cursor over the band and for
    // ImgMouseMove.
    viewport()->setMouseTracking(true);
    // Qt no longer erases the viewport before a paint, so RenderFrame has to fill every pixel of
    // it, background included.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // One render at a time; the resampler itself uses both cores for a large render.
    m_renderPool.setMaxThreadCount(1);
    m_decodePool.setMaxThreadCount(1);
    m_band.SetRulerHeight(20);
    m_band.SetRulerOffset(0);
    m_beep = [] { QApplication::beep(); };
    m_warn = [this](const QString& text, const QString& caption) {
        ShowMessageBox(window(), text, caption, QMessageBox::Warning);
    };
}

// Pending work is called off first, then both pools are emptied and waited for while the object is
// still whole. A render task posts its result to this view, so none may be running once the base
// class is torn down.
TPellImgView::~TPellImgView() {
    *m_alive = false;
    if (m_finerDecodeWanted)
        *m_finerDecodeWanted = false;
    m_renderPool.clear();
    m_renderPool.waitForDone();
    m_decodePool.clear();
    m_decodePool.waitForDone();
}

// ---------------------------------------------------------------------------------------
// Loading

bool TPellImgView::LoadImageFromFile(const QString& fileName, int page) {
    // The override cursor is a stack, so this call needs its matching restore. That comes before
    // ShowDecodedPage, which can open a message box that should not appear under a wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TDecodedPage decoded =
        DecodePage(m_formats, fileName, page, !m_disableAutoRotate, ReductionForNextPage());
    QApplication::restoreOverrideCursor();
    return ShowDecodedPage(std::move(decoded));
}

void TPellImgView::warnLoadFailure(const QString& file, const TLoadResult& result) {
    // Named, so that the user knows which file of the folder to look at.
    if (m_warn)
        m_warn(tr("Cannot load image %1.\n%2").arg(file, TLoadMessages::Text(result)),
               tr("Open Image"));
}

// Takes over a decoded page, whoever decoded it. On failure it warns and returns false with
// bitmap, file name and page numbers unchanged. On success the order matters: file and page are
// stored before requestBitmapForZoom, which decodes from them, and AdjustImage settles the zoom
// that decides whether a finer bitmap is needed.
bool TPellImgView::ShowDecodedPage(TDecodedPage decoded) {
    // A page can be unusable although its load result reports no error; the warning then says the
    // graphic is invalid instead of passing on a success.
    if (!decoded.ok()) {
        // The bitmap keeps what it held.
        warnLoadFailure(decoded.file, decoded.result.ok()
                                          ? TLoadResult::Fail(TLoadFailure::InvalidGraphic)
                                          : decoded.result);
        return false;
    }
    // Has to be read before setBitmap replaces the bitmap.
    const bool firstTime = m_bitmap.isNull();
    m_lastFile = decoded.file;
    m_currentPage = decoded.page;
    m_pageCount = decoded.pageCount;
    setBitmap(std::move(decoded.image), decoded.reduction, decoded.fullSize);
    AdjustImage(firstTime);
    requestBitmapForZoom();
    emit ImageChanged();
    return true;
}

void TPellImgView::LoadImageFromPicture(const QImage& picture) {
    setBitmap(picture.convertToFormat(QImage::Format_RGB32));
    // Counts as a later page even when nothing was shown before, so the left and right alternation
    // of the rotation applies.
    AdjustImage(false);
    emit ImageChanged();
}

// Drops the page but not the view's settings: zoom, rotation, inversion and adjustments stay as
// they are.
void TPellImgView::Clear() {
    setBitmap(QImage());
    m_lastFile.clear();
    m_currentPage = 1;
    m_pageCount = 1;
    emit ImageChanged();
}

// Replaces the bitmap and everything derived from it. A reduction of 4 means that the bitmap holds
// a quarter of the page's width and height, while m_pageSize keeps the full size. The new pixels
// are taken as upright and not inverted; m_rotation and m_inverted are left alone, and AdjustImage
// brings pixels and fields together afterwards.
void TPellImgView::setBitmap(QImage image, int reduction, QSize pageSize) {
    m_bitmap = std::move(image);
    // A selection belongs to the page it was drawn on.
    if (m_selection.Active() || m_selection.Enabled()) {
        m_selection.Clear();
        m_selectionDragging = false;
        emit SelectionChanged();
    }
    m_reduction = m_bitmap.isNull() ? 1 : std::max(1, reduction);
    // Without a valid page size a reduction can't be related to the page, so the bitmap then
    // counts as the page itself: 1000 x 800 pixels with reduction 4 and no size become a 1000 x
    // 800 page with reduction 1.
    m_pageSize = m_reduction > 1 && pageSize.isValid() ? pageSize : m_bitmap.size();
    if (m_reduction > 1 && !pageSize.isValid())
        m_reduction = 1;
    // A finer decode of the page before still on its way is of no use now.
    if (m_finerDecodeWanted)
        *m_finerDecodeWanted = false;
    m_finerDecodeWanted.reset();
    invalidateCache();
    // The geometry is given the page's full size, not the bitmap's, so scroll positions and zoom
    // mean the same whether the bitmap is reduced or not.
    BitmapResized(m_pageSize);
}

int TPellImgView::ReductionForNextPage() const {
    // A page is shown at the zoom kept for it, or at 100 %.
    return ImageRenderer::FirstViewReduction(m_rememberImageSettings ? Zoom() : 100);
}

// A smaller reduction is a finer bitmap. With 4 held and 2 wanted a decode is started; with 1 held
// and 2 wanted nothing happens, as the finer bitmap is kept when zooming out.
void TPellImgView::requestBitmapForZoom() {
    const int wanted = ImageRenderer::ReductionForZoom(Zoom());
    if (m_reduction > wanted)
        requestFinerBitmap(wanted);
}

// Starts a background decode of the page shown, at the given reduction, and keeps the present
// bitmap until it arrives. Nothing is done if the bitmap is already that fine or there is no file
// to decode from.
void TPellImgView::requestFinerBitmap(int reduction) {
    if (m_reduction <= reduction || m_lastFile.isEmpty())
        return;
    // At most one decode is wanted at a time. One under way for reduction 2 also serves a request
    // for 4, but a request for 1 withdraws it through its flag and starts another.
    if (m_finerDecodeWanted) {
        if (m_finerReduction <= reduction)
            return;  // the one on its way serves
        *m_finerDecodeWanted = false;
    }
    m_finerDecodeWanted = std::make_shared<std::atomic_bool>(true);
    m_finerReduction = reduction;
    // The callback holds its own reference to the flag, which identifies the request. It resets
    // the member only if that is still the same flag; otherwise an older decode finishing late
    // would wipe out the record of a newer one.
    const std::shared_ptr<std::atomic_bool> wanted = m_finerDecodeWanted;
    DecodePageInBackground(m_decodePool, m_formats, m_lastFile, m_currentPage, !m_disableAutoRotate,
                           this, wanted,
                           [this, wanted](const TDecodedPage& decoded) {
                               if (wanted == m_finerDecodeWanted)
                                   m_finerDecodeWanted.reset();
                               finerBitmapDone(decoded);
                           },
                           reduction);
}

// Swaps in a finer bitmap of the same page. Page size, scroll position and selection are all in
// full page pixels and stay valid, so only the render cache has to go. A decode that failed or is
// no finer than what is held is dropped.
void TPellImgView::finerBitmapDone(TDecodedPage decoded) {
    if (!decoded.ok() || decoded.reduction >= m_reduction)
        return;
    // Turned and inverted as the bitmap shown is; a file changed meanwhile to another size
    // is left for the next load.
    PellImageUtils::ChangeRotation(decoded.image, rot0, m_rotation);
    const int r = decoded.reduction;
    // Reduced sizes round up: a page 2481 wide at reduction 2 is expected to be (2481 + 1) / 2 =
    // 1241 wide. The check has to follow the rotation because m_pageSize is already that of the
    // turned page.
    const QSize expected((m_pageSize.width() + r - 1) / r, (m_pageSize.height() + r - 1) / r);
    if (decoded.image.size() != expected)
        return;
    if (m_inverted)
        PellImageUtils::InvertBitmap(decoded.image);
    m_bitmap = std::move(decoded.image);
    m_reduction = r;
    invalidateCache();
    viewport()->update();
}

// Brings a newly set bitmap to its starting view. Settings come first, since rotation and zoom
// decide how far the page can scroll; then the page goes to its start position and the band to its
// start offset.
void TPellImgView::AdjustImage(bool firstTime) {
    // For pages that lie alternately turned left and right: with settings remembered, a page after
    // one shown at 90 degrees is shown at 270, and the next at 90 again. Upright and half-turned
    // pages don't alternate.
    if (m_rememberImageSettings && m_alternateLeftRightRotation && !firstTime) {
        if (m_rotation == rot90)
            m_rotation = rot270;
        else if (m_rotation == rot270)
            m_rotation = rot90;
    }
    UpdateImageSettings(false);
    switch (m_horPositioning) {
        case hptCenter:
            ScrollTo(0, m_startVertImagePos);
            CenterHorizontal();
            break;
        case hptDiffEdgeAll:
            ScrollTo(m_horStartPosLeft, m_startVertImagePos);
            break;
        case hptDiffEdgeLeftRight:
            ScrollTo(m_isLeftPage ? m_horStartPosLeft : m_horStartPosRight, m_startVertImagePos);
            break;
    }
    RulerLayerScrollY(m_band.StartOffset());
}

// Makes the pixels match the settings, or the settings match the pixels. Expects a bitmap that is
// upright and not inverted: kept settings are applied to it from scratch, while otherwise the
// fields just go back to their defaults and the pixels need no change.
void TPellImgView::UpdateImageSettings(bool alwaysUpdate) {
    if (alwaysUpdate || m_rememberImageSettings) {
        const TPellRotation rotation = m_rotation;
        // SetRotation returns early when the value is unchanged and turns the pixels from the
        // current field value. Starting from rot0 makes it turn the fresh bitmap by the full
        // remembered angle; the inversion below works the same way.
        m_rotation = rot0;
        SetRotation(rotation);
        const bool inverted = m_inverted;
        m_inverted = false;
        SetInverted(inverted);
        const int zoom = Zoom();
        m_geom.SetZoomField(0);
        m_geom.SetZoom(zoom);
        pickFilterForZoom();
        // Only ResetImage passes true here; it has stored the scroll position in these two fields
        // beforehand.
        if (alwaysUpdate)
            m_geom.ScrollTo(m_hScrollPos, m_vScrollPos);
    } else {
        m_rotation = rot0;
        m_inverted = false;
        m_adjust = TDrawAdjustments{};
        m_geom.SetZoom(100);
        pickFilterForZoom();
    }
    invalidateCache();
    UpdateImageOffsets();
}

// Goes back to 100 % and default adjustments but keeps the place on the page. The scroll position
// is saved first because the later steps can move it, and set again at the end.
void TPellImgView::ResetImage(bool doUpdateSettings) {
    m_vScrollPos = m_geom.VScroll().Position();
    m_hScrollPos = m_geom.HScroll().Position();
    m_geom.SetZoomField(100);
    m_adjust = TDrawAdjustments{};
    if (doUpdateSettings) {
        // Undone on the pixels before UpdateImageSettings runs, which would otherwise turn or
        // invert an already changed bitmap once more.
        if (m_inverted)
            SetInverted(false);
        if (m_rotation != rot0)
            SetRotation(rot0);
        UpdateImageSettings(true);
    } else {
        // Here only the fields change; the pixels held are not turned back or inverted.
        m_inverted = false;
        m_rotation = rot0;
    }
    pickFilterForZoom();
    m_geom.ScrollTo(m_hScrollPos, m_vScrollPos);
    invalidateCache();
    UpdateImageOffsets();
}

// ---------------------------------------------------------------------------------------
// Zoom and position

bool TPellImgView::SetZoom(int value) {
    // Zooms about the middle of the viewport.
    const QSize vp = m_geom.ViewportSize();
    return ZoomToPoint(value, QPoint(vp.width() / 2, vp.height() / 2));
}

// Returns true only if the zoom really changed. An unchanged value is ignored silently, one out of
// range beeps. The filter is chosen again before the offsets are updated, since it depends on
// which side of 100 % the zoom now is.
bool TPellImgView::ZoomToPoint(int value, QPoint location) {
    switch (m_geom.ZoomToPoint(value, location)) {
        case TImgViewGeometry::ZoomResult::Unchanged:
            return false;
        case TImgViewGeometry::ZoomResult::OutOfRange:
            Beep();
            return false;
        case TImgViewGeometry::ZoomResult::Changed:
            break;
    }
    pickFilterForZoom();
    UpdateImageOffsets();
    return true;
}

// Mind the name: m_stretchFilterZoomedIn is used below 100 %, where the page is shrunk, and
// m_stretchFilter from 100 % up. So 99 takes the first and 100 the second.
void TPellImgView::pickFilterForZoom() {
    m_currentFilter = Zoom() < 100 ? m_stretchFilterZoomedIn : m_stretchFilter;
}

void TPellImgView::ScrollTo(double x, double y) {
    m_geom.ScrollTo(x, y);
    UpdateImageOffsets();
}

void TPellImgView::CenterHorizontal() {
    m_geom.CenterHorizontal();
    UpdateImageOffsets();
}

void TPellImgView::CenterHorizontalLeftPage() {
    m_geom.CenterHorizontalLeftPage();
    UpdateImageOffsets();
}

void TPellImgView::CenterHorizontalRightPage() {
    m_geom.CenterHorizontalRightPage();
    UpdateImageOffsets();
}

void TPellImgView::VScrollHome() {
    m_geom.SetVPosition(0);
    UpdateImageOffsets();
}

void TPellImgView::VScrollEnd() {
    m_geom.SetVPosition(m_geom.VScroll().Range());
    UpdateImageOffsets();
}

void TPellImgView::VScrollUp() {
    Scroll(0, -VertScrollBar()->Increment());
}

void TPellImgView::VScrollDn() {
    Scroll(0, VertScrollBar()->Increment());
}

void TPellImgView::VScrollPgUp() {
    // A page step is the viewport's height less the overlap, so some lines stay in sight: 800
    // pixels with an overlap of 50 scroll by 750. The sideways page steps do the same with the
    // width.
    Scroll(0, -(m_geom.ViewportSize().height() - m_pageScrollOverlap));
}

void TPellImgView::VScrollPgDn() {
    Scroll(0, m_geom.ViewportSize().height() - m_pageScrollOverlap);
}

void TPellImgView::HScrollHome() {
    m_geom.SetHPosition(0);
    UpdateImageOffsets();
}

void TPellImgView::HScrollEnd() {
    m_geom.SetHPosition(m_geom.HScroll().Range());
    UpdateImageOffsets();
}

void TPellImgView::HScrollLeft() {
    Scroll(-HorScrollBar()->Increment(), 0);
}

void TPellImgView::HScrollRight() {
    Scroll(HorScrollBar()->Increment(), 0);
}

void TPellImgView::HScrollPgLeft() {
    Scroll(-(m_geom.ViewportSize().width() - m_pageScrollOverlap), 0);
}

void TPellImgView::HScrollPgRight() {
    Scroll(m_geom.ViewportSize().width() - m_pageScrollOverlap, 0);
}

// Accepts 0 to 299; other values are ignored and the old overlap stays.
void TPellImgView::SetPageScrollOverlap(int value) {
    if (value != m_pageScrollOverlap && value >= 0 && value <= 299)
        m_pageScrollOverlap = value;
}

// Scrolling, zooming and the adjustment setters end here, so ImageChanged reports a moved or
// altered view as well as a new picture, and one load can emit it several times.
void TPellImgView::UpdateImageOffsets() {
    TPellImgView32::UpdateImageOffsets();
    emit ImageChanged();
}

// ---------------------------------------------------------------------------------------
// Adjustments

void TPellImgView::SetRotation(TPellRotation value) {
    if (value == m_rotation)
        return;
    const TPellRotation from = m_rotation;
    m_rotation = value;
    if (m_bitmap.isNull())
        return;
    const QSize before = m_bitmap.size();
    PellImageUtils::ChangeRotation(m_bitmap, from, value);
    // The selection needs the page size from before the turn, so this must stay ahead of the
    // transpose below.
    m_selection.Rotate(from, value, m_pageSize);
    invalidateCache();
    // A quarter turn swaps width and height, and the geometry has to learn the new page size. A
    // half turn, or any turn of a square bitmap, leaves the size as it was and only needs the
    // offsets updated.
    if (m_bitmap.size() != before) {
        m_pageSize.transpose();
        BitmapResized(m_pageSize);
    } else {
        UpdateImageOffsets();
    }
}

// Inverting twice gives the original pixels, so the same call serves for switching on and off,
// provided that the field tells the bitmap's true state.
void TPellImgView::SetInverted(bool value) {
    if (value == m_inverted)
        return;
    m_inverted = value;
    if (m_bitmap.isNull())
        return;
    PellImageUtils::InvertBitmap(m_bitmap);
    invalidateCache();
    UpdateImageOffsets();
}

// Values outside 50 to 150 are ignored. Like the three setters after it, this leaves the render
// cache alone: these adjustments are applied to the finished frame in RenderFrame, not to the
// bitmap.
void TPellImgView::SetBrightness(int value) {
    if (value == m_adjust.Brightness || value < 50 || value > 150)
        return;
    m_adjust.Brightness = value;
    UpdateImageOffsets();
}

void TPellImgView::SetGrayScale(bool value) {
    if (value == m_adjust.GrayScale)
        return;
    m_adjust.GrayScale = value;
    UpdateImageOffsets();
}

void TPellImgView::SetSharpen(bool value) {
    if (value == m_adjust.Sharpen)
        return;
    m_adjust.Sharpen = value;
    UpdateImageOffsets();
}

void TPellImgView::SetAutoContrast(bool value) {
    if (value == m_adjust.AutoContrast)
        return;
    m_adjust.AutoContrast = value;
    UpdateImageOffsets();
}

void TPellImgView::SetStretchFilter(TStretchFilter value) {
    m_stretchFilter = value;
    m_currentFilter = value;
    viewport()->update();
}

void TPellImgView::SetStretchFilterZoomedIn(TStretchFilter value) {
    m_stretchFilterZoomedIn = value;
    m_currentFilter = value;
    viewport()->update();
}

bool TPellImgView::AllDefault() const {
    return Zoom() == 100 && m_adjust.IsDefault() && m_rotation == rot0 && !m_inverted;
}

// Rotation and inversion don't count here, as they are already in the bitmap's pixels.
bool TPellImgView::AdjustmentLayerActive() const {
    return !m_bitmap.isNull() && !m_adjust.IsDefault();
}

ImageAdjustments TPellImgView::Adjustments() const {
    ImageAdjustments a;
    a.Zoom = Zoom();
    a.Brightness = m_adjust.Brightness;
    a.Inverted = m_inverted;
    a.GreyScale = m_adjust.GrayScale;
    a.Sharpen = m_adjust.Sharpen;
    a.AutoContrast = m_adjust.AutoContrast;
    a.Rotation = m_rotation;
    return a;
}

// Only stores the values; they take effect in the next AdjustImage. RememberPictSettings also
// decides the reduction the next page is decoded at, so call this before loading.
void TPellImgView::ApplyPlacement(const ImagePlacement& placement) {
    m_rememberImageSettings = placement.RememberPictSettings;
    m_startVertImagePos = placement.DefVertScrollPos;
    m_isLeftPage = placement.IsLeftPage;
    m_horPositioning = placement.HorPositioning;
    m_horStartPosLeft = placement.HorStartPosLeft;
    m_horStartPosRight = placement.HorStartPosRight;
    m_alternateLeftRightRotation = placement.AlternateLRRotation;
}

void TPellImgView::ApplyAdjustments(const ImageAdjustments& a) {
    // Without a page only the fields are filled in, and they last through the next load only if
    // settings are remembered; otherwise UpdateImageSettings puts the defaults back.
    if (m_bitmap.isNull()) {
        // Taken over by the next load.
        m_rotation = a.Rotation;
        m_inverted = a.Inverted;
        // Clamped, because this path bypasses ZoomToPoint, which would refuse a zoom out of range:
        // a value above the maximum becomes the maximum.
        m_geom.SetZoomField(
            std::clamp(a.Zoom, TImgViewGeometry::kMinZoom, TImgViewGeometry::kMaxZoom));
        pickFilterForZoom();
        if (a.Brightness >= 50 && a.Brightness <= 150)
            m_adjust.Brightness = a.Brightness;
        m_adjust.GrayScale = a.GreyScale;
        m_adjust.Sharpen = a.Sharpen;
        m_adjust.AutoContrast = a.AutoContrast;
        return;
    }
    // Each setter returns early when its value is the current one, so only real differences cost
    // work. Out of range values leave the setting as it was, and for the zoom there is a beep.
    SetRotation(a.Rotation);
    SetInverted(a.Inverted);
    SetZoom(a.Zoom);
    SetBrightness(a.Brightness);
    SetGrayScale(a.GreyScale);
    SetSharpen(a.Sharpen);
    SetAutoContrast(a.AutoContrast);
}

// ---------------------------------------------------------------------------------------
// Highlighter

void TPellImgView::SetRulerVisible(bool value) {
    if (value == m_band.Visible())
        return;
    // The rubber band goes with the band, so a band shown again starts without its handles.
    if (!value)
        m_rbVisible = false;
    m_band.SetVisible(value);
    viewport()->update();
}

void TPellImgView::SetRulerHeight(int value) {
    m_band.SetRulerHeight(value);
    viewport()->update();
}

void TPellImgView::SetRulerOffset(int value) {
    m_band.SetRulerOffset(value);
    viewport()->update();
}

void TPellImgView::SetRulerZoom(int value) {
    if (m_band.SetZoom(value) && m_band.Visible())
        viewport()->update();
}

void TPellImgView::SetRulerBrightness(int value) {
    if (m_band.SetBrightness(value) && m_band.Visible())
        viewport()->update();
}

void TPellImgView::RulerLayerScrollToY(int dY) {
    m_band.ScrollToY(dY);
    viewport()->update();
}

void TPellImgView::RulerLayerScrollY(int y) {
    m_band.ScrollY(y);
    viewport()->update();
}

// With the rubber band showing, the hit area reaches 4 pixels above and below, as its handles
// straddle the edges: a band from y 100 to 120 is hit from 96 to 124. Without it only the band
// itself counts.
bool TPellImgView::RulerHitTest(QPoint p) const {
    if (!m_band.Visible())
        return false;
    const int reach = m_rbVisible ? kHandleReach : 0;
    return m_band.Rect().adjusted(0, -reach, 0, reach).contains(p);
}

void TPellImgView::RBLayerVisible(bool visible) {
    // The rubber band can be switched on only while the band is visible.
    if (!m_band.Visible() || visible == m_rbVisible)
        return;
    m_rbVisible = visible;
    viewport()->update();
}

void TPellImgView::DragBand(THighlighterBand::Drag drag, const QRectF& proposed) {
    m_band.Propose(proposed, drag);
    viewport()->update();
}

// Looks at the height only, so the caller must have checked the point with RulerHitTest. The top
// edge is tested first and wins on a thin band: from y 100 to 106, a press at 103 is within reach
// of both and drags the top.
THighlighterBand::Drag TPellImgView::bandDragAt(QPoint p) const {
    const QRectF r = m_band.Rect();
    if (std::abs(p.y() - r.top()) <= kHandleReach)
        return THighlighterBand::Drag::Top;
    if (std::abs(p.y() - r.bottom()) <= kHandleReach)
        return THighlighterBand::Drag::Bottom;
    return THighlighterBand::Drag::Move;
}

// ---------------------------------------------------------------------------------------
// Rendering

void TPellImgView::invalidateCache() {
    m_cache = QImage();
    m_cacheRect = QRect();
    m_requested = QRect();
    ++m_generation;
}

// Tells that no render is being waited for, not that the cache covers the view: it also holds
// right after invalidateCache, before the next paint has asked for anything.
bool TPellImgView::RenderSettled() const {
    return m_requested.isNull();
}

// Waiting for the pool is not enough, as the finished image is still queued as a call to this
// object. Delivering those calls here runs renderDone before the method returns. Call it on the
// view's own thread.
void TPellImgView::WaitForRender() {
    m_renderPool.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// Renders the visible part and its surroundings in the background with the chosen filter;
// renderDone takes the result. In the middle of a large page, a viewport of 800 x 600 asks for
// 1600 x 1800 pixels, and near the edges the page cuts this down.
void TPellImgView::requestRender(const QRect& visible) {
    // A request that covers the area is left to finish even if zoom or filter have changed since.
    // Its result then fails the cache check in drawPage, on the repaint renderDone causes, and the
    // right one is requested there.
    if (!m_requested.isNull() && m_requested.contains(visible))
        return;
    const QSize vp = m_geom.ViewportSize();
    const QRect scaled(QPoint(0, 0), m_geom.ScaledSize());
    // A viewport above and below and half of one to each side: the Enter steps and short
    // scrolls stay inside what is rendered.
    const QRect want =
        visible.adjusted(-vp.width() / 2, -vp.height(), vp.width() / 2, vp.height()) & scaled;
    m_requested = want;
    const quint64 generation = ++m_generation;
    // The copy shares its pixels with m_bitmap. A later write to m_bitmap through QImage detaches
    // it first, so the worker keeps reading the pixels it started with.
    const QImage source = m_bitmap;
    // The geometry's scale refers to the full page, the resampler's to the bitmap passed in: at a
    // scale of 0.25 with a bitmap reduced by 2, the bitmap is drawn at 0.5.
    const double scale = m_geom.Scale() * m_reduction;
    const int zoom = Zoom();
    const TStretchFilter filter = m_currentFilter;
    const qint64 key = m_bitmap.cacheKey();
    QPointer<TPellImgView> self(this);
    std::shared_ptr<bool> alive = m_alive;
    // Drops a request that has not started yet, so at most one render runs and one waits.
    m_renderPool.clear();
    m_renderPool.start([=]() {
        if (!*alive)
            return;
        QImage rendered = Resampler::Render(source, want, scale, filter, 0);
        // The result goes back through the event queue, so the cache is touched only on the view's
        // thread and never by the worker.
        QMetaObject::invokeMethod(
            self.data(),
            [=]() {
                if (self && *alive)
                    self->renderDone(rendered, want, zoom, filter, key, generation);
            },
            Qt::QueuedConnection);
    });
}

void TPellImgView::renderDone(const QImage& image, QRect rect, int zoom, TStretchFilter filter,
                              qint64 key, quint64 generation) {
    // A newer request or a changed bitmap has raised the generation since. m_requested stays as it
    // is, because it now belongs to that newer request.
    if (generation != m_generation)
        return;
    m_cache = image;
    m_cacheRect = rect;
    // Zoom, filter and bitmap key are those the render was started with, not the current ones;
    // drawPage compares them to see whether the image still fits.
    m_cacheZoom = zoom;
    m_cacheFilter = filter;
    m_cacheKey = key;
    m_requested = QRect();
    viewport()->update();
}

// Draws the visible part of the page from the best source at hand: the bitmap itself, the cached
// render, or a quick preview with a background render to follow. Positions are in scaled page
// pixels, with the viewport's top left corner at target.topLeft().
void TPellImgView::drawPage(QImage& frame) {
    const QRect target = m_geom.VisibleTarget();
    const QRect scaled(QPoint(0, 0), m_geom.ScaledSize());
    const QRect area = target & scaled;
    if (area.isEmpty() || m_bitmap.isNull())
        return;
    // The target reaches beyond the page where there is a margin. If it starts at (-100, -10), the
    // visible part of the page starts at (0, 0) and is drawn at (100, 10) in the frame.
    const QPoint dest = area.topLeft() - target.topLeft();
    QPainter painter(&frame);
    // Asked for while painting, so that a zoom change by any path gets its finer bitmap. The
    // decode runs in the background and the paint goes on with the bitmap held.
    requestBitmapForZoom();
    // At 100 % with a full bitmap, page pixels and screen pixels match one to one, so neither
    // filter nor cache is needed. A reduced bitmap still has to be enlarged and goes on below.
    if (Zoom() == 100 && m_reduction == 1) {
        painter.drawImage(dest, m_bitmap, area);
        return;
    }
    // Any change of zoom, filter or pixels makes the cached image useless, whatever area it
    // covers.
    const bool cacheValid = !m_cache.isNull() && m_cacheZoom == Zoom() &&
                            m_cacheFilter == m_currentFilter && m_cacheKey == m_bitmap.cacheKey();
    if (cacheValid && m_cacheRect.contains(area)) {
        painter.drawImage(dest, m_cache, area.translated(-m_cacheRect.topLeft()));
        m_previewShown = false;
        return;
    }
    // A quick preview now, the chosen filter when the background render is done.
    const QImage preview =
        Resampler::Render(m_bitmap, area, m_geom.Scale() * m_reduction, sfNearest, 0);
    painter.drawImage(dest, preview);
    if (cacheValid) {
        // The part already rendered goes over the preview, so only the newly scrolled in strip
        // looks coarse: with rows 400 to 2199 cached and 2000 to 2599 visible, rows 2000 to 2199
        // come from the cache.
        const QRect part = area & m_cacheRect;
        if (!part.isEmpty())
            painter.drawImage(part.topLeft() - target.topLeft(), m_cache,
                              part.translated(-m_cacheRect.topLeft()));
    }
    m_previewShown = true;
    requestRender(area);
}

// Where the whole scaled page lies in viewport coordinates; it can start at negative positions and
// be larger than the viewport. If the view starts at (0, 300) on the page, the page starts at (0,
// -300) here.
QRect TPellImgView::pageOnViewport() const {
    if (m_bitmap.isNull())
        return {};
    return QRect(-m_geom.VisibleTarget().topLeft(), m_geom.ScaledSize());
}

// Works on the finished frame: copies the part under the band, enlarged if the band has a zoom,
// brightens the copy, puts it back and draws the raised edge over it.
void TPellImgView::drawBand(QImage& frame) const {
    if (!m_band.Visible())
        return;
    QRect r = roundedRect(m_band.Rect()) & frame.rect();
    // The band magnifies and brightens the page only: beside a narrow page, or below a
    // short one, it leaves the background as it is (brightened, it shows as a white block).
    const QRect page = pageOnViewport() & frame.rect();
    // Narrows the band to the page's visible width. When page and band share no columns the band
    // keeps its own width, and only its edge is drawn.
    if (page.left() <= r.right() && page.right() >= r.left()) {
        r.setLeft(std::max(r.left(), page.left()));
        r.setRight(std::min(r.right(), page.right()));
    }
    if (r.isEmpty())
        return;
    const double w2 = r.width() / 2.0;
    const double h2 = r.height() / 2.0;
    const double m = m_band.Zoom() / 100.0;
    QImage band(r.size(), QImage::Format_RGB32);
    // A band zoom of 100 gives exactly 1.0, and a plain copy then avoids any smoothing.
    if (m == 1.0) {
        band = frame.copy(r);
    } else {
        band.fill(Qt::black);
        QPainter bp(&band);
        bp.setRenderHint(QPainter::SmoothPixmapTransform);
        // Qt applies these steps to a point from the last to the first: into the band's own
        // coordinates, centre to the origin, scale, and back. For a 200 x 40 band at (0, 100) and
        // a factor of 1.5, frame point (110, 120) lands at (115, 20), while the centre (100, 120)
        // stays at (100, 20).
        QTransform t;
        t.translate(w2, h2);
        t.scale(m, m);
        t.translate(-w2, -h2);
        t.translate(-r.left(), -r.top());
        bp.setTransform(t);
        const QRect sampled = r.adjusted(-int(h2), -int(w2), int(h2), int(w2)) & frame.rect();
        bp.drawImage(sampled.topLeft(), frame, sampled);
    }
    PellImageUtils::ApplyBrightness(band, m_band.Brightness());
    QPainter painter(&frame);
    // Only the part over the page is put back; the rings below still go round the whole band.
    const QRect content = r & page;
    if (!content.isEmpty())
        painter.drawImage(content.topLeft(), band, content.translated(-r.topLeft()));
    // Five rings, light above and left, dark below and right: the band looks raised.
    for (int k = 0; k < 5; ++k) {
        const QRect ring = r.adjusted(k, k, -k, -k);
        // A band too small for five rings gets as many as fit.
        if (ring.width() < 2 || ring.height() < 2)
            break;
        // The strength falls from 35 to 27, 19, 11 and 3 per ring inwards. The light lines get an
        // alpha from 179 down to 15, the dark ones from 89 down to 7.
        const int c = 35 - 8 * k;
        const QColor light(255, 255, 255, std::min(255, c * 512 / 100));
        const QColor dark(0, 0, 0, std::min(255, c * 255 / 100));
        painter.fillRect(QRect(ring.left(), ring.top(), ring.width(), 1), light);
        // The side lines leave out the top and bottom rows. The colours are translucent, so a
        // corner painted twice would stand out.
        painter.fillRect(QRect(ring.left(), ring.top() + 1, 1, ring.height() - 2), light);
        painter.fillRect(QRect(ring.left(), ring.bottom(), ring.width(), 1), dark);
        painter.fillRect(QRect(ring.right(), ring.top() + 1, 1, ring.height() - 2), dark);
    }
}

void TPellImgView::drawRubberBand(QPainter& painter) const {
    if (!m_rbVisible || !m_band.Visible())
        return;
    // With a one pixel pen drawRect covers one pixel more to the right and below than the
    // rectangle given, hence one less here.
    const QRect r = roundedRect(m_band.Rect()).adjusted(0, 0, -1, -1);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    const QSize handle(7, 7);
    auto drawHandle = [&](QPoint centre) {
        QRect h(QPoint(0, 0), handle);
        h.moveCenter(centre);
        painter.fillRect(h, Qt::white);
        painter.setPen(Qt::black);
        painter.drawRect(h);
    };
    // Handles at the top, bottom and middle only, matching the three drags of bandDragAt.
    drawHandle(QPoint(r.center().x(), r.top()));
    drawHandle(QPoint(r.center().x(), r.bottom()));
    drawHandle(r.center());
}

// Composes the view without rubber band and selection, which paintEvent draws on top. The order
// counts: the band comes after the adjustments, so what it magnifies is the adjusted page.
QImage TPellImgView::RenderFrame() {
    const QSize vp = viewport()->size();
    // A QPainter can't paint on an empty image, so an empty viewport gets a single pixel.
    QImage frame(vp.isEmpty() ? QSize(1, 1) : vp, QImage::Format_RGB32);
    frame.fill(palette().color(QPalette::Window));
    drawPage(frame);
    if (AdjustmentLayerActive())
        ImageRenderer::ApplyDrawAdjustments(frame, m_adjust);
    drawBand(frame);
    return frame;
}

void TPellImgView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.drawImage(0, 0, RenderFrame());
    drawRubberBand(painter);
    drawSelection(painter);
}

// ---------------------------------------------------------------------------------------
// Selection

namespace {

// Side of a selection handle in viewport pixels, whatever the zoom.
constexpr int kSelectionHandle = 6;

}  // namespace

// The selection is kept in full page pixels; this converts its corners to the viewport. Without a
// selection the result is an empty rectangle.
QRectF TPellImgView::SelectionOnViewport() const {
    if (!m_selection.Active())
        return {};
    const QRectF r = m_selection.Rect();
    return QRectF(m_geom.BitmapToViewport(r.topLeft()), m_geom.BitmapToViewport(r.bottomRight()));
}

void TPellImgView::drawSelection(QPainter& painter) const {
    if (!m_selection.Active())
        return;
    const QRect r = roundedRect(SelectionOnViewport()).adjusted(0, 0, -1, -1);
    // Black dashes over a white line: visible on dark and light parts of the page alike.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(r);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(r);
    const int cx = r.center().x();
    const int cy = r.center().y();
    const QPoint handles[] = {r.topLeft(),           QPoint(cx, r.top()), r.topRight(),
                              QPoint(r.right(), cy), r.bottomRight(),     QPoint(cx, r.bottom()),
                              r.bottomLeft(),        QPoint(r.left(), cy)};
    for (const QPoint& centre : handles) {
        QRect h(0, 0, kSelectionHandle, kSelectionHandle);
        h.moveCenter(centre);
        painter.fillRect(h, Qt::white);
        painter.setPen(Qt::black);
        painter.drawRect(h);
    }
}

// Returns -1 away from the selection, 0 inside it, or a combination of Qt edge flags, so callers
// must test for >= 0 to find a hit. The reach is 6 / 2 + 1 = 4 pixels. For a selection from (100,
// 50) to (200, 90), a press at (102, 70) gives the left edge, (102, 52) left and top, (150, 70) 0.
int TPellImgView::selectionEdgesAt(QPoint p) const {
    if (!m_selection.Active())
        return -1;
    const QRectF r = SelectionOnViewport();
    const double reach = kSelectionHandle / 2.0 + 1;
    if (!r.adjusted(-reach, -reach, reach, reach).contains(p))
        return -1;
    int edges = 0;
    // Left goes before right and top before bottom, so on a tiny selection opposite edges are
    // never grabbed together.
    if (std::abs(p.x() - r.left()) <= reach)
        edges |= Qt::LeftEdge;
    else if (std::abs(p.x() - r.right()) <= reach)
        edges |= Qt::RightEdge;
    if (std::abs(p.y() - r.top()) <= reach)
        edges |= Qt::TopEdge;
    else if (std::abs(p.y() - r.bottom()) <= reach)
        edges |= Qt::BottomEdge;
    return edges;
}

// For the host to call on a press, in viewport coordinates. A press on a finished selection starts
// dragging it, which mouseMoveEvent then carries out; a press elsewhere begins a new selection
// there.
void TPellImgView::StartMouseSelection(int PosX, int PosY) {
    if (m_bitmap.isNull())
        return;
    const QPoint p(PosX, PosY);
    const int edges = selectionEdgesAt(p);
    if (edges >= 0 && !m_selection.Enabled()) {
        // The rubber band takes the drag.
        m_selectionDragging = true;
        m_selectionEdges = edges;
        // Start point and rectangle are both kept in page pixels, so each move is worked out from
        // the beginning of the drag and not from the previous move.
        m_selectionDragStart = m_geom.ViewportToBitmap(p);
        m_selectionDragRect = m_selection.Rect();
        return;
    }
    if (edges >= 0 && m_selection.Enabled()) {
        // Drawn but not yet handled: a press on it hands it to its rubber band.
        m_selection.Handle(m_selection.Rect(), m_pageSize);
        StartMouseSelection(PosX, PosY);
        return;
    }
    const bool had = m_selection.Active();
    m_selection.Start(m_geom.ViewportToBitmap(p));
    // What is selected is copied at the page's own resolution.
    requestFinerBitmap(1);
    if (had) {
        viewport()->update();
        emit SelectionChanged();
    }
}

// Ignored while an existing selection is being dragged, as mouseMoveEvent handles that itself. The
// signal is sent only when ResizeTo reports a change.
void TPellImgView::ResizeMouseSelection(int NewPosX, int NewPosY) {
    if (m_bitmap.isNull() || m_selectionDragging)
        return;
    if (m_selection.ResizeTo(m_geom.ViewportToBitmap(QPointF(NewPosX, NewPosY)), m_pageSize)) {
        viewport()->update();
        emit SelectionChanged();
    }
}

// R is in full page pixels, not viewport or reduced bitmap pixels.
void TPellImgView::SelectRect(const QRectF& R) {
    if (m_bitmap.isNull())
        return;
    m_selection.Select(R, m_pageSize);
    requestFinerBitmap(1);
    viewport()->update();
    emit SelectionChanged();
}

void TPellImgView::DeselectRect() {
    // A drag ends even if there turns out to be no selection to clear.
    m_selectionDragging = false;
    if (!m_selection.Active() && !m_selection.Enabled())
        return;
    m_selection.Clear();
    viewport()->update();
    emit SelectionChanged();
}

// Returns false and leaves ABitmap untouched when there is nothing to copy.
bool TPellImgView::CopyToBitmap(QImage& ABitmap) const {
    // The selection is in the page's pixels; a page shown reduced (its full decode still on the
    // way) gives the same part, enlarged to the size the selection has on the page.
    QImage copy;
    if (m_reduction > 1) {
        const QRect pixels = m_selection.PixelRect() & QRect(QPoint(0, 0), m_pageSize);
        if (!pixels.isEmpty()) {
            const QRectF r(pixels.x() / double(m_reduction), pixels.y() / double(m_reduction),
                           pixels.width() / double(m_reduction),
                           pixels.height() / double(m_reduction));
            // Rounds outwards to whole bitmap pixels and cuts at the bitmap's edge. At reduction
            // 4, a selection at (100, 200) of 401 x 50 becomes (25, 50) with 100.25 x 12.5, is
            // copied as 101 x 13 and enlarged to 401 x 50.
            const QImage part = m_bitmap.copy(r.toAlignedRect() & m_bitmap.rect());
            if (!part.isNull())
                copy = part.scaled(pixels.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    } else {
        copy = m_selection.Copy(m_bitmap);
    }
    if (copy.isNull())
        return false;
    ABitmap = copy;
    return true;
}

void TPellImgView::CopyToClipboard() const {
    QImage copy;
    if (CopyToBitmap(copy))
        QApplication::clipboard()->setImage(copy);
}

void TPellImgView::resizeEvent(QResizeEvent* event) {
    TPellImgView32::resizeEvent(event);
    const QSize vp = viewport()->size();
    m_band.SetViewport(vp.width(), vp.height());
    // The render covered the old viewport's neighbourhood.
    m_requested = QRect();
}

// ---------------------------------------------------------------------------------------
// Mouse, keys and wheel: the host decides what they do; dragging the band is the view's.

void TPellImgView::mousePressEvent(QMouseEvent* event) {
    // The host's handler is called before a band drag starts. m_rbVisible is read after the
    // signal, so a directly connected handler that shows the rubber band lets the same press begin
    // the drag.
    setFocus(Qt::MouseFocusReason);
    const bool onLayer = RulerHitTest(event->position().toPoint());
    emit ImgMouseDown(event, onLayer);
    if (m_rbVisible && onLayer && event->button() == Qt::LeftButton) {
        m_bandDragging = true;
        m_bandDrag = bandDragAt(event->position().toPoint());
        m_bandDragStart = event->position().toPoint();
        m_bandDragRect = m_band.Rect();
    }
}

void TPellImgView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // A selection drag goes before a band drag, and during either the host gets no ImgMouseMove.
    if (m_selectionDragging) {
        // Measured in page pixels from the start of the drag. Dragging past the page's edge and
        // back therefore brings the selection back under the mouse with no offset.
        const QPointF delta = m_geom.ViewportToBitmap(p) - m_selectionDragStart;
        QRectF proposed = m_selectionDragRect;
        if (m_selectionEdges == 0) {
            // Moved whole: it keeps its size and stops at the page's edges.
            const QSizeF page(m_pageSize);
            proposed.translate(delta);
            // On a page 1000 wide, a selection 300 wide can have its left edge between 0 and 700.
            // std::clamp needs the upper limit not below the lower, so the selection must be no
            // larger than the page.
            proposed.moveLeft(std::clamp(proposed.left(), 0.0, page.width() - proposed.width()));
            proposed.moveTop(std::clamp(proposed.top(), 0.0, page.height() - proposed.height()));
        } else {
            // A corner sets one horizontal and one vertical flag, so both of its edges move.
            if (m_selectionEdges & Qt::LeftEdge)
                proposed.setLeft(proposed.left() + delta.x());
            if (m_selectionEdges & Qt::RightEdge)
                proposed.setRight(proposed.right() + delta.x());
            if (m_selectionEdges & Qt::TopEdge)
                proposed.setTop(proposed.top() + delta.y());
            if (m_selectionEdges & Qt::BottomEdge)
                proposed.setBottom(proposed.bottom() + delta.y());
        }
        m_selection.Handle(proposed, m_pageSize);
        viewport()->update();
        emit SelectionChanged();
        return;
    }
    if (m_bandDragging) {
        // The band moves and stretches only vertically, and in viewport pixels, unlike the
        // selection.
        const int dy = p.y() - m_bandDragStart.y();
        QRectF proposed = m_bandDragRect;
        switch (m_bandDrag) {
            case THighlighterBand::Drag::Move:
                proposed.translate(0, dy);
                break;
            case THighlighterBand::Drag::Top:
                proposed.setTop(proposed.top() + dy);
                break;
            case THighlighterBand::Drag::Bottom:
                proposed.setBottom(proposed.bottom() + dy);
                break;
        }
        DragBand(m_bandDrag, proposed);
        return;
    }
    const bool onLayer = RulerHitTest(p);
    // The cursor is set only over a band with its rubber band showing; elsewhere nothing here sets
    // it back.
    if (m_rbVisible && onLayer)
        viewport()->setCursor(bandDragAt(p) == THighlighterBand::Drag::Move ? Qt::SizeAllCursor
                                                                            : Qt::SizeVerCursor);
    emit ImgMouseMove(event, onLayer);
}

// Releasing any button ends both drags, and does so before the signal, so the host's handler finds
// them finished.
void TPellImgView::mouseReleaseEvent(QMouseEvent* event) {
    m_bandDragging = false;
    m_selectionDragging = false;
    emit ImgMouseUp(event);
}

void TPellImgView::keyPressEvent(QKeyEvent* event) {
    // Ignored before the signal, so a key goes on to the parent widget unless the host's handler
    // accepts it. The base class is not called, so it handles no keys here.
    event->ignore();
    emit ImgKeyDown(event);
}

void TPellImgView::wheelEvent(QWheelEvent* event) {
    // The other way round from keys: the wheel counts as handled unless the host's handler ignores
    // the event, and the base class does not scroll by it.
    event->accept();
    emit ImgWheel(event);
}
