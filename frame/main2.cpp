#include "frame/main2.h"

#include "documents/Child.h"
#include "frame/file_dialog.h"
#include "frame/window_arrangement.h"
#include "platform/application.h"

#include <Qsci/qsciscintilla.h>

#include <QCloseEvent>
#include <QFrame>
#include <QMdiArea>
#include <QMenuBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QIcon glyph(const QString &name)
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/glyphs/%1.png").arg(name), QSize(20, 20), QIcon::Normal);
    icon.addFile(QStringLiteral(":/glyphs/%1-disabled.png").arg(name), QSize(20, 20),
                 QIcon::Disabled);
    return icon;
}

} // namespace

TMainForm2::TMainForm2(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Tollbrook"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/corvane.png")));
    resize(403, 310);

    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    SpeedBar = new QFrame(client);
    ClientArea = new QMdiArea(client);
    ClientArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    layout->addWidget(SpeedBar);
    layout->addWidget(ClientArea);
    setCentralWidget(client);

    createSpeedBar();
    createMenus();
    createDialogs();

    FormCreate();
}

TMainForm2::~TMainForm2() = default;

void TMainForm2::createSpeedBar()
{
    SpeedBar->setObjectName(QStringLiteral("SpeedBar"));
    SpeedBar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SpeedBar->setFixedHeight(33);

    const struct {
        QToolButton *&button;
        const char *name;
        int left;
        const char *tip;
        const char *glyph;
        void (TMainForm2::*command)();
    } buttons[] = {
        {SpeedButton1, "SpeedButton1", 8, "Open", "open", &TMainForm2::OpenFile1Click},
        {SpeedButton2, "SpeedButton2", 32, "Save", "save", &TMainForm2::FileSave},
        {SpeedButton3, "SpeedButton3", 60, "Undo", "undo", &TMainForm2::EditUndo},
        {SpeedButton4, "SpeedButton4", 84, "Cut", "cut", &TMainForm2::EditCut},
        {SpeedButton5, "SpeedButton5", 108, "Copy", "copy", &TMainForm2::EditCopy},
        {SpeedButton6, "SpeedButton6", 132, "Paste", "paste", &TMainForm2::EditPaste},
        {SpeedButton7, "SpeedButton7", 160, "Exit", "exit", &TMainForm2::Exit1Click},
    };
    for (const auto &spec : buttons) {
        auto *button = new QToolButton(SpeedBar);
        button->setObjectName(QLatin1String(spec.name));
        button->setGeometry(spec.left, 4, 25, 25);
        button->setAutoRaise(false);
        button->setIcon(glyph(QLatin1String(spec.glyph)));
        button->setIconSize(QSize(20, 20));
        button->setToolTip(QLatin1String(spec.tip));
        button->setAccessibleName(QLatin1String(spec.tip)); // a glyph alone says nothing
        button->setFocusPolicy(Qt::NoFocus);
        ConnectCommand(button, &QToolButton::clicked, this,
                       [this, command = spec.command] { (this->*command)(); });
        spec.button = button;
    }
}

void TMainForm2::createMenus()
{
    const auto item = [this](QMenu *menu, const char *name, const char *caption,
                             void (TMainForm2::*command)()) {
        QAction *action = menu->addAction(QLatin1String(caption));
        action->setObjectName(QLatin1String(name));
        ConnectCommand(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
        return action;
    };
    const auto submenu = [](QMenu *parentMenu, const char *name, const char *caption) {
        QMenu *menu = parentMenu->addMenu(QLatin1String(caption));
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    const auto topMenu = [this](const char *name, const char *caption) {
        QMenu *menu = menuBar()->addMenu(QLatin1String(caption));
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    const auto separator = [](QMenu *menu, const char *name) {
        QAction *action = menu->addSeparator();
        action->setObjectName(QLatin1String(name));
        return action;
    };

    File1 = topMenu("File1", "&File");
    Close1 = item(File1, "Close1", "&Close", &TMainForm2::Close1Click);
    New1 = item(File1, "New1", "&New", &TMainForm2::FileNew);
    Open1 = submenu(File1, "Open1", "&Open");
    Browse1 = item(Open1, "Browse1", "&Browse", &TMainForm2::OpenFile1Click);
    Save1 = submenu(File1, "Save1", "&Save");
    NewFile1 = item(Save1, "NewFile1", "&New File", &TMainForm2::SaveFile1Click);
    ClearRecentFilesList1 = item(File1, "ClearRecentFilesList1", "Clear &Recent Files List",
                                 &TMainForm2::ClearRecentFilesList1Click);
    N2 = separator(File1, "N2");
    Exit1 = item(File1, "Exit1", "E&xit", &TMainForm2::Exit1Click);

    Edit1 = topMenu("Edit1", "&Edit");
    Undo1 = item(Edit1, "Undo1", "&Undo", &TMainForm2::EditUndo);
    N1 = separator(Edit1, "N1");
    Cut1 = item(Edit1, "Cut1", "&Cut", &TMainForm2::EditCut);
    Copy1 = item(Edit1, "Copy1", "C&opy", &TMainForm2::EditCopy);
    Paste1 = item(Edit1, "Paste1", "&Paste", &TMainForm2::EditPaste);

    Window1 = topMenu("Window1", "&Window");
    Tile1 = item(Window1, "Tile1", "&Tile", &TMainForm2::WindowTile);
    Cascade1 = item(Window1, "Cascade1", "&Cascade", &TMainForm2::WindowCascade);
    ArrangeAll1 = item(Window1, "ArrangeAll1", "&Arrange All", &TMainForm2::WindowArrange);
}

void TMainForm2::createDialogs()
{
    const auto fileDialog = [this](const char *name, QFileDialog::AcceptMode mode) {
        auto *dialog = new TFileDialog(this);
        dialog->setObjectName(QLatin1String(name));
        dialog->setOption(QFileDialog::HideNameFilterDetails);
        dialog->setAcceptMode(mode);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setDefaultSuffix(QStringLiteral("txt"));
        dialog->setNameFilters({QStringLiteral("Text Files (*.txt)"),
                                QStringLiteral("Ostrel Macro Files (*.mac)"),
                                QStringLiteral("All Files (*)")});
        return dialog;
    };
    OpenDialog1 = fileDialog("OpenDialog1", QFileDialog::AcceptOpen);
    SaveDialog1 = fileDialog("SaveDialog1", QFileDialog::AcceptSave);
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
}

TChildForm *TMainForm2::ActiveMDIChild() const
{
    return qobject_cast<TChildForm *>(ClientArea->currentSubWindow());
}

QsciScintilla *TMainForm2::activeMemo() const
{
    TChildForm *child = ActiveMDIChild();
    return child ? child->Memo : nullptr;
}

QList<TChildForm *> TMainForm2::MDIChildren() const
{
    QList<TChildForm *> children;
    for (QMdiSubWindow *window : MostRecentlyActiveFirst(*ClientArea)) {
        if (auto *child = qobject_cast<TChildForm *>(window))
            children.append(child);
    }
    return children;
}

TChildForm *TMainForm2::CreateChild()
{
    auto *child = new TChildForm;
    const qsizetype openBefore = ClientArea->subWindowList().size();
    ClientArea->addSubWindow(child);
    child->move(StaggeredPosition(
        openBefore, child->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, child)));
    child->show();
    ClientArea->setActiveSubWindow(child);
    child->OnClose = [this](TChildForm *sender, TCloseAction &action) {
        MdiFormClosed(sender, action);
    };
    return child;
}

void TMainForm2::FormCreate()
{
    RecentFiles.clear();
    WindowList.clear();
    IniFileName = getIniFileName();
    UntitledCount = 0;
    LoadRecentFiles();
    ClearRecentFilesList1->setEnabled(!RecentFiles.isEmpty());
}

void TMainForm2::FormClose()
{
    StoreRecentFiles();
    RecentFiles.clear();
    WindowList.clear();
}

void TMainForm2::closeEvent(QCloseEvent *event)
{
    // A store that fails keeps the main window open, once: where the settings file can never
    // be written, the next close reports the failure again and ends the program all the same.
    const bool stored = TApplication::RunCommand([this] { FormClose(); });
    event->setAccepted(stored || StoreHasFailed);
    StoreHasFailed = !stored;
}

void TMainForm2::Exit1Click()
{
    close();
}

void TMainForm2::Close1Click()
{
    if (TChildForm *child = ActiveMDIChild())
        child->close();
}

void TMainForm2::EditUndo()
{
    if (QsciScintilla *memo = activeMemo())
        memo->undo();
}

void TMainForm2::EditCut()
{
    if (QsciScintilla *memo = activeMemo())
        memo->cut();
}

void TMainForm2::EditCopy()
{
    if (QsciScintilla *memo = activeMemo())
        memo->copy();
}

void TMainForm2::EditPaste()
{
    if (QsciScintilla *memo = activeMemo())
        memo->paste();
}

void TMainForm2::WindowTile()
{
    TileHorizontally(*ClientArea);
}

void TMainForm2::WindowCascade()
{
    ClientArea->cascadeSubWindows();
}

void TMainForm2::WindowArrange()
{
    ArrangeIcons(*ClientArea);
}
