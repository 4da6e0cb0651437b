// Takes the user guide's pictures of the export dialog, a selection on the page, the extra
// image window and the scanner chooser from the real main window on an X server (Xvfb):
// it drives the window as a user would and photographs the screen with ImageMagick's
// `import`. Run through scripts/manual-shots-sources.sh, which starts the virtual screen
// and gives SANE its test backend.
#include "IniStorage.h"
#include "QuilIniConverter.h"
#include "TCommandRegistry.h"
#include "TImageNavigator.h"
#include "TImageSelectionCommands.h"
#include "TImportExportCommands.h"
#include "TMainForm.h"
#include "TPellImgView.h"
#include "TPellViewerForm.h"
#include "TScannerController.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

QString g_out;

void settle(int ms = 800) {
    QTest::qWait(ms);
}

// Photographs the screen and keeps the part `area` (global pixels) as <name>.png.
void shoot(const QString& name, const QRect& area) {
    settle();
    const QString full = QDir(g_out).filePath(name + QStringLiteral(".png"));
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                       QStringLiteral("%1x%2+%3+%4")
                           .arg(area.width())
                           .arg(area.height())
                           .arg(area.x())
                           .arg(area.y()),
                       QStringLiteral("+repage"), full});
}

QRect globalRect(QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        qWarning("usage: quillan-manual-shots <output folder> <sample pages folder>");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    const QDir samples(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir dir;
    IniLocatorInput in;
    in.appDataFolder = dir.filePath(QStringLiteral("config"));
    in.programFolder = dir.filePath(QStringLiteral("program"));
    in.language = QStringLiteral("en");
    TMainForm window(LocateIniFile(in).location, CommandLineOptions{});
    for (const auto& [key, value] : {std::pair{"WindowLeft", 0},
                                     {"WindowTop", 0},
                                     {"WindowWidth", 1400},
                                     {"WindowHeight", 900}})
        window.IniStorageRef().WriteInteger(QLatin1String(key), value);
    window.GlobalSettings()->SetPanel1Height(560);
    window.show();
    window.setGeometry(0, 0, 1400, 900);
    settle(1500);
    window.ImageNavigator()->OpenPicture(samples.filePath(QStringLiteral("page-01-register.jpg")));
    window.Editor()->setPlainText(QStringLiteral("Baptisms in the year 1742"));
    settle();

    // A selection over a part of the page.
    TPellImgView* view = window.ImgView();
    view->SetZoom(60);
    window.Commands()->Action(QStringLiteral("actSelectMode"))->trigger();
    const QPoint from(view->viewport()->width() / 2 - 260, 60);
    const QPoint to(from + QPoint(380, 150));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view->viewport(), from + QPoint(100, 40));
    QTest::mouseMove(view->viewport(), to);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    shoot(QStringLiteral("image-selection"), globalRect(&window).adjusted(0, 0, 0, -300));

    // The extra image window over the main one.
    TPellViewerForm* extra = nullptr;
    window.ImageSelection()->actViewExtraImageWinExecute();
    extra = window.ImageSelection()->ExtraImageWindow();
    extra->setGeometry(620, 250, 680, 441);
    extra->DoLoadImage(samples.filePath(QStringLiteral("page-03-04-accounts.jpg")));
    extra->ImgView()->SetZoom(40);
    shoot(QStringLiteral("extra-image-window"), globalRect(extra).adjusted(-1, -1, 1, 1));
    extra->close();
    window.Commands()->Action(QStringLiteral("actMoveMode"))->trigger();

    // The scanner chooser.
    QTimer::singleShot(2000, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shoot(QStringLiteral("scanner-chooser"), globalRect(dialog));
        dialog->reject();
    });
    window.Scanner()->GetTwainSource();

    // The export dialog with its file types open.
    QTimer::singleShot(2000, [] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (types)
            types->showPopup();
        settle();
        shoot(QStringLiteral("export-dialog"), globalRect(dialog).adjusted(0, 0, 0, 60));
        if (types)
            types->hidePopup();
        dialog->reject();
    });
    window.ImportExport()->ExportFileActnExecute();
    window.GlobalSettings()->SetEditFile(QString());
    return 0;
}
