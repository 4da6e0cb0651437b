// Following the page's text lines; see the header.
#include "TTextLineFollower.h"

#include <QAction>

#include "LineMapper.h"
#include "LineTracking.h"
#include "PageDecoder.h"
#include "TCommandRegistry.h"
#include "TPellImgView.h"
#include "TSettingsManager.h"

TTextLineFollower::TTextLineFollower(TPellImgView* view, TPagePrefetcher* prefetcher,
                                     TSettingsManager& settings, TCommandRegistry& commands,
                                     QObject* parent)
    : QObject(parent),
      m_view(view),
      m_prefetcher(prefetcher),
      m_settings(settings),
      m_mapper(new TLineMapper(this)) {
    m_action = commands.Register(
        {.name = "actFollowTextLines",
         .category = "PictActns",
         .caption = QT_TR_NOOP("Follow text lines"),
         .hint = QT_TR_NOOP("Follow text lines|Enter moves the image to the next text line of "
                            "the page instead of by the fixed step"),
         .checkable = true,
         .helpContext = 650},
        [this](bool on) { setEnabled(on); });
    // The tick follows the setting (a project change reads it anew).
    commands.SetUpdateHandler(QStringLiteral("actFollowTextLines"), [this](QAction* action) {
        action->setChecked(m_settings.FollowTextLines());
    });
    // The page shown (a new page, a turn, an inversion): its map is asked for at once;
    // asking again for a map ready or on its way costs nothing.
    connect(m_view, &TPellImgView::ImageChanged, this, &TTextLineFollower::requestShown);
    if (m_prefetcher)
        connect(m_prefetcher, &TPagePrefetcher::pageReady, this,
                &TTextLineFollower::requestDecoded);
    ApplySettings();
}

TTextLineFollower::~TTextLineFollower() = default;

void TTextLineFollower::ApplySettings() {
    m_action->setChecked(m_settings.FollowTextLines());
    requestShown();
}

void TTextLineFollower::setEnabled(bool on) {
    m_settings.SetFollowTextLines(on);
    requestShown();
}

void TTextLineFollower::requestShown() {
    // A page decoded reduced has its lines in other pixels than the view's positions: it
    // gets no map (the fixed step serves) until the whole page is shown again.
    if (m_settings.FollowTextLines() && m_view->BitmapReduction() == 1)
        m_mapper->Request(m_view->Bitmap());
}

void TTextLineFollower::requestDecoded(const QString& file, int page) {
    if (m_settings.FollowTextLines())
        m_mapper->Request(m_prefetcher->ReadyImage(file, page, !m_view->DisableAutoRotate()));
}

bool TTextLineFollower::MapReady() const {
    return m_view->BitmapReduction() == 1 && m_mapper->Map(m_view->Bitmap()) != nullptr;
}

bool TTextLineFollower::Step(int direction, Fallback fallback) {
    if (!m_settings.FollowTextLines())
        return false;
    if (m_view->BitmapReduction() != 1)
        return false;
    const std::shared_ptr<const TLineMap> map = m_mapper->Map(m_view->Bitmap());
    if (!map)
        return false;
    const LineTracking::TView view = LineTracking::ViewOf(m_view->Geometry());
    LineTracking::TLimits limits;
    limits.fixedStep = m_settings.NumPixels2Move();
    // The band never grows past a third of the view: the lines around stay in sight.
    limits.maxBandHeight = view.viewportHeight / 3;
    const LineTracking::TStep step = LineTracking::Step(
        *map, view, {m_view->Band().Offset(), m_view->Band().Height()}, limits, direction);
    if (!step.Tracked() && fallback == Fallback::Stay)
        return true;
    const bool band = m_view->RulerVisible();
    if (band && step.Tracked()) {
        m_view->SetRulerHeight(step.band.height);
        m_view->SetRulerOffset(step.band.top);
    }
    const int before = m_view->VertImagePos();
    m_view->Scroll(0, step.scroll);
    // At an end of the page the band makes up what the image could not move.
    const int rest = LineTracking::BandShortfall(before, m_view->VertImagePos(), step.scroll);
    if (band && rest != 0)
        m_view->RulerLayerScrollToY(rest);
    return true;
}
