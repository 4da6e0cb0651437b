// The image follows the page's own text lines: with "Follow text lines" on, Enter, a word
// wrap, a line joined back and Ctrl+Up/Down move the image by the distance to the next (or
// previous) line of the page's line map, and the highlighter band takes that line's height.
// The maps are found in the background: for the page shown and for the pages the prefetcher
// decodes ahead, never on the user-interface thread. Without a map for the shown bitmap
// (not ready yet, the feature off) the callers keep the fixed step.
#pragma once

#include <QObject>
#include <QString>

class QAction;
class TCommandRegistry;
class TLineMapper;
class TPagePrefetcher;
class TPellImgView;
class TSettingsManager;

class TTextLineFollower : public QObject {
    Q_OBJECT
public:
    TTextLineFollower(TPellImgView* view, TPagePrefetcher* prefetcher, TSettingsManager& settings,
                      TCommandRegistry& commands, QObject* parent = nullptr);
    ~TTextLineFollower() override;

    // Copies the setting into the command's tick (start-up, a project change).
    void ApplySettings();

    // What a step does where the map has no line to go to.
    enum class Fallback {
        FixedStep,  // the fixed step of the settings (Enter, a wrap, a line joined back)
        Stay,       // the image stays (Ctrl+Up/Down, which scroll the text)
    };
    // One line down (`direction` 1) or up (-1). True when the step was taken here (by the
    // map, or by the fixed step within a page whose map is ready); false when the caller
    // keeps its own rule: the feature is off or the shown page has no map yet.
    bool Step(int direction, Fallback fallback);

    // The line map of the shown page is ready (tests).
    bool MapReady() const;
    TLineMapper* Mapper() const { return m_mapper; }

private:
    void setEnabled(bool on);
    void requestShown();
    void requestDecoded(const QString& file, int page);

    TPellImgView* m_view;
    TPagePrefetcher* m_prefetcher;
    TSettingsManager& m_settings;
    TLineMapper* m_mapper;
    QAction* m_action = nullptr;
};
