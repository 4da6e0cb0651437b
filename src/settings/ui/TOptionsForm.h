// The options dialog: most settings on six pages (General, Image, Advanced, Language,
// Autocorrection, Pdf). It is filled from the settings store when it is made; on OK,
// ApplyToSettings puts every change into the store in one go, and the store's change
// signal carries them to the windows that show them. Cancel changes nothing (a language
// previewed on the language page is put back).
#pragma once

#include "TPellForm.h"

#include <QDialog>

class LanguageCatalog;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class TSettingsManager;

class TOptionsForm : public QDialog, public TPellForm {
    Q_OBJECT
public:
    struct Context {
        QString helpFileName;  // the help file in use (a bare file name)
        QString dataFolder;    // where bare autoreplacement file names go
        bool sqliteLoaded = true;
    };

    TOptionsForm(TSettingsManager& settings, LanguageCatalog& languages, const Context& context,
                 QWidget* parent = nullptr);
    ~TOptionsForm() override;

    // Every change of the dialog into the store, in the order the rules between the settings
    // need (the measurement unit before the indent, the counter type before its value ...).
    void ApplyToSettings();
    // The help file for the language picked (the one in use when none was picked).
    QString HelpFileName() const { return m_newHelpFile; }
    // The language picked on the language page when it differs from the one in use when
    // the dialog opened; empty otherwise.
    QString ChangedLanguage() const;

    void EnableTextDir(bool IsChecked);
    void InitializeLanguages();
    void UpdateLanguages();
    void ResetLanguage();
    void RefreshTranslation() override;

    // Pages.
    QTabWidget* JvPageControl;
    QWidget* GeneralTab;
    QWidget* ImageTab;
    QWidget* AdvancedTab;
    QWidget* LanguageTab;
    QWidget* AutocorrectTab;
    QWidget* PdfTab;
    // General
    QGroupBox* SaveGroup;
    QCheckBox* AutoSaveCheck;
    QSpinBox* MinutesEdit;
    QCheckBox* MakeBackups;
    QCheckBox* AutoLoadFiles;
    QGroupBox* HintsGroup;
    QCheckBox* ShowHintsCheck;
    QSpinBox* HintHideEdit;
    QGroupBox* MeasureGroup;
    QRadioButton* InchesRadio;
    QRadioButton* CentimetersRadio;
    QCheckBox* RememberTextZoomCheck;
    QGroupBox* EditorGroup;
    QDoubleSpinBox* IndentEdit;
    QGroupBox* rgrpDefaultFilename;
    QRadioButton* FirstLineRadio;
    QRadioButton* SameAsImageRadio;
    QGroupBox* ProgressGroup;
    QCheckBox* cbShowProgress;
    QCheckBox* cbAutoUpdateCheck;
    QCheckBox* cbCheckBetaToo;
    // Image
    QSpinBox* PictStepEdit;
    QSpinBox* DefaultPictTop;
    QGroupBox* MoveGroup;
    QCheckBox* MoveOnEnterCheck;
    QCheckBox* MoveOnWrapCheck;
    QCheckBox* FollowTextLinesCheck;
    QSpinBox* NumPixels2Move;
    QCheckBox* RememberZoomCheck;
    QCheckBox* HorScrollCheck;
    QCheckBox* AlternateRotateCheck;
    QCheckBox* GoBackToEditorCheck;
    QCheckBox* TwoPageCheck;
    QCheckBox* cbxAutoRotateJpeg;
    // Advanced
    QGroupBox* SameNameGroup;
    QCheckBox* EachPhotoApartCheck;
    QCheckBox* SeparateTextDirCheck;
    QLabel* TextDirLabel;
    QPushButton* BrowseFolderBtn;
    QCheckBox* SaveWithoutAskingCheck;
    QGroupBox* AutoTextGroup;
    QCheckBox* AutoInsertFilenameCheck;
    QLineEdit* EditInsertFormat;
    QPushButton* btnResetDefaultSpec;
    QComboBox* NumberingTypeCombo;
    QLineEdit* NumberingValueEdit;
    QLabel* ExplanationLabel;
    // Language
    QListWidget* AvailableLanguagesList;
    QLabel* LabProgVersion;
    QLabel* LabTranslator;
    QLabel* LabDate;
    // Autocorrection
    QCheckBox* WarnOnCorrectionCheck;
    QLabel* lblSoundFile;
    QLineEdit* SoundEdit;
    QPushButton* SoundBrowseBtn;
    QCheckBox* TWoCapitalsCheck;
    QCheckBox* IJExceptionCheck;
    QCheckBox* sEcondCapCheck;
    QCheckBox* cbIgnore2ndSpace;
    QCheckBox* AutoReplaceCheck;
    QLabel* lblReplaceFile;
    QLineEdit* ReplaceFileEdit;
    QPushButton* ReplaceBrowseBtn;
    QGroupBox* DeleteUnusedGroup;
    QCheckBox* cbDeleteUnusedItems;
    QSpinBox* seDeleteUnused;
    QCheckBox* cbDeleteNeverUsedItems;
    QSpinBox* seDeleteNeverUsed;
    QCheckBox* cbResetUsageCount;
    // Pdf
    QComboBox* cbResolution;
    QSlider* TrackBar;
    QLabel* lblPercentage;
    QCheckBox* ckbDelAfterLastImage;
    QCheckBox* ckbDelAfterChangeDir;
    // Buttons
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

signals:
    // Help at a context of the user guide.
    void helpRequested(int context);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGeneralPage();
    void buildImagePage();
    void buildAdvancedPage();
    void buildLanguagePage();
    void buildAutocorrectionPage();
    void buildPdfPage();
    void fill();
    void updateEnabled();
    void MeasureGroupClick(int index);
    void BrowseFolderBtnClick();
    void SoundBrowseBtnClick();
    void ReplaceBrowseBtnClick();
    void AvailableLanguagesListClick();
    void LanguageTabShow();
    void showTranslationInfo();
    int unitIndex() const;
    QString folderOf(const QString& file) const;

    TSettingsManager& m_settings;
    LanguageCatalog& m_languages;
    Context m_context;
    QButtonGroup* m_measureButtons = nullptr;
    QButtonGroup* m_filenameButtons = nullptr;
    // Labels whose texts RefreshTranslation sets: the widget and its untranslated text.
    QList<std::pair<QWidget*, const char*>> m_texts;
    QList<std::pair<QWidget*, const char*>> m_hints;
    QLabel* m_translationNote = nullptr;
    int m_oldMeasure = 0;
    QString m_currentPhotoDir;
    QString m_newHelpFile;
    QString m_originalLang;
    QString m_langcode;
    bool m_filling = false;
};
